#include "MainCommands.h"

#include "NQ48ConfigToolDlg.h"
#include "core/protocol/ExchangeContext.h"

MainCommands::MainCommands(NQ48ConfigToolDlg &window, ExchangeContext &context)
    : m_window(window), m_context(context)
{}

MainCommands::~MainCommands() = default;

int MainCommands::selectedDevice() const
{
    const int selected = m_window.selected();
    return selected >= 0 && selected < m_context.DeviceCount && selected < DeviceTableSize
               ? selected
               : -1;
}
