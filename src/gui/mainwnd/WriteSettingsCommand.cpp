#include "NQ48ConfigToolDlg.h"

#include "core/protocol/ExchangeContext.h"
#include "core/protocol/Operations.h"
#include "core/protocol/ResultCodes.h"
#include "core/settings/ToolSettings.h"
#include "gui/runner/DlgProcess.h"
#include "pages/DlgNetwork.h"
#include "pages/DlgOption.h"
#include "pages/DlgSerial.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/StringTable.h"

void NQ48ConfigToolDlg::OnWriteSettings()
{
    if (m_nSelected < 0 || m_nSelected >= m_context.DeviceCount || m_nSelected >= DeviceTableSize) {
        MessageBoxService::windowBox(this, StringTable::load(IDS_SELECT_DEVICE),
                                     QMessageBox::Information);
        return;
    }
    DeviceEntry &entry = m_context.DeviceTable[size_t(m_nSelected)];
    m_context.settings.USE_BC_CFG = SettingKey::USE_BC_CFG.read() != 0 ? 1 : 0;

    // A page that refuses a field leaves the block as it was before the command, even
    // where the pages before it already stored their fields.
    ensurePages();
    const QByteArray backup = entry.block.bytes();
    const std::array<std::function<bool()>, 3> stores{
        [&] { return m_networkPage->StoreToBlock(entry, true); },
        [&] { return m_serialPage->StoreToBlock(entry, true); },
        [&] { return m_optionPage->StoreToBlock(entry, true); },
    };
    for (int tab = 0; tab < int(stores.size()); ++tab) {
        if (!stores[size_t(tab)]()) {
            ShowPage(tab);
            entry.block.bytes() = backup;
            return;
        }
    }

    DlgProcess process(m_context, this);
    process.m_nOperation = OP_WRITE_CONFIG;
    process.m_strTitle = StringTable::load(IDS_WRITING_CONFIG);
    process.m_strMessage = StringTable::load(IDS_PLEASE_WAIT) + QStringLiteral("\n\n") +
                           StringTable::load(IDS_ESC_TO_ABORT);
    process.m_pDevice = &entry;
    const int returned = process.exec();

    if (returned == IDC_OK && process.m_nResult == RESULT_OK) {
        MessageBoxService::windowBox(this, StringTable::load(IDS_CONFIG_WRITTEN),
                                     QMessageBox::Information);
        WaitService::hold(WaitService::HOLD_AFTER_SUCCESS_MS);
    } else {
        QString text;
        if (process.m_nResult == RESULT_ABORTED)
            text = StringTable::load(IDS_ABORTED);
        else if (process.m_nResult == RESULT_NO_REPLY)
            text = StringTable::load(IDS_NO_REPLY);
        else
            text = StringTable::load(IDS_CONFIG_SEND_FAILED) + QStringLiteral("\n\n") +
                   StringTable::load(IDS_SEND_FAILED);
        MessageBoxService::windowBox(this, text, QMessageBox::Warning);
        WaitService::hold(WaitService::HOLD_AFTER_FAILURE_MS);
    }
    ShowDevice(entry);
}
