#include "MainCommands.h"

#include "NQ48ConfigToolDlg.h"
#include "core/protocol/ExchangeContext.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/res/StringTable.h"

MainCommands::MainCommands(NQ48ConfigToolDlg &window, ExchangeContext &context)
    : m_window(window), m_context(context)
{}

MainCommands::~MainCommands() = default;

int MainCommands::selectedDevice() const
{
    const int selected = m_window.selected();
    return m_context.isDeviceIndex(selected) ? selected : -1;
}

void MainCommands::noteUnicastOnce(const DeviceEntry &entry, bool wouldBroadcast)
{
    if (!entry.reachedByUnicast || !wouldBroadcast || m_unicastNoted)
        return;
    m_unicastNoted = true;
    MessageBoxService::windowBox(
        &m_window, StringTable::format(IDS_UNICAST_INSTEAD, {entry.ipAddress.toString()}),
        QMessageBox::Information);
}

void MainCommands::journal(const Journal::Record &record)
{
    const QString error = Journal(m_context.journalFile).append(record);
    if (!error.isEmpty())
        MessageBoxService::windowBox(
            &m_window, StringTable::format(IDS_JOURNAL_NOT_WRITTEN, {error}), QMessageBox::Warning);
}

DeviceEntry *MainCommands::selectedEntryOrAsk()
{
    const int selected = selectedDevice();
    if (selected < 0) {
        MessageBoxService::windowBox(&m_window, StringTable::load(IDS_SELECT_DEVICE),
                                     QMessageBox::Information);
        return nullptr;
    }
    return &m_context.DeviceTable[size_t(selected)];
}
