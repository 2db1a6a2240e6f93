#include "NQ48ConfigToolDlg.h"

#include "core/protocol/ExchangeContext.h"
#include "core/protocol/Operations.h"
#include "core/protocol/ResultCodes.h"
#include "gui/runner/DlgProcess.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/StringTable.h"

void NQ48ConfigToolDlg::OnPinMonitor()
{
    if (m_nSelected < 0 || m_nSelected >= m_context.DeviceCount || m_nSelected >= DeviceTableSize) {
        MessageBoxService::appBox(StringTable::load(IDS_SELECT_DEVICE), QMessageBox::Information,
                                  QMessageBox::Ok, QMessageBox::NoButton, this);
        return;
    }
    DlgProcess process(m_context, this);
    process.m_nOperation = OP_PIN_MONITOR;
    process.m_strTitle = StringTable::load(IDS_PIN_MONITOR);
    process.m_pDevice = &m_context.DeviceTable[size_t(m_nSelected)];
    const int returned = process.exec();

    // The close button ends the monitor with 0; Escape or a failed start does not.
    if (returned != IDC_OK || process.m_nResult != RESULT_OK) {
        MessageBoxService::appBox(StringTable::load(IDS_ERROR_OCCURRED), QMessageBox::Critical,
                                  QMessageBox::Ok, QMessageBox::NoButton, this);
        WaitService::hold(WaitService::HOLD_AFTER_FAILURE_MS);
    } else {
        WaitService::hold(WaitService::HOLD_AFTER_SUCCESS_MS);
    }
}
