/*
 * Opens the pin monitor for the selected device in a modal process window and treats any ending
 * but a normal close as an error. The operation gets the device's entry from the shared table, so
 * a selection must exist before it is built.
 */
#include "MainCommands.h"

#include "NQ48ConfigToolDlg.h"

#include "core/protocol/ExchangeContext.h"
#include "core/protocol/PinMonitorOperation.h"
#include "core/protocol/ResultCodes.h"
#include "gui/runner/DlgProcess.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/StringTable.h"

void MainCommands::OnPinMonitor()
{
    const int selected = selectedDevice();
    // Has to precede the table access: -1, meaning no selection, would become a huge index in the
    // size_t conversion.
    if (selected < 0) {
        MessageBoxService::appBox(StringTable::load(IDS_SELECT_DEVICE), QMessageBox::Information,
                                  QMessageBox::Ok, QMessageBox::NoButton, &m_window);
        return;
    }
    PinMonitorOperation monitor(m_context.DeviceTable[size_t(selected)]);
    DlgProcess process(m_context, monitor,
                       {DlgProcess::Look::PinMonitor, StringTable::load(IDS_PIN_MONITOR), {}},
                       &m_window);
    // Blocks until the window closes. The result code is read afterwards, because success needs
    // both values.
    const int returned = process.exec();

    // The close button ends the monitor with 0; Escape or a failed start does not.
    if (returned != IDC_OK || process.resultCode() != RESULT_OK) {
        MessageBoxService::appBox(StringTable::load(IDS_ERROR_OCCURRED), QMessageBox::Critical,
                                  QMessageBox::Ok, QMessageBox::NoButton, &m_window);
        WaitService::hold(WaitService::HOLD_AFTER_FAILURE_MS);
    } else {
        WaitService::hold(WaitService::HOLD_AFTER_SUCCESS_MS);
    }
}
