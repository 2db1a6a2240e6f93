#include "MainCommands.h"

#include "NQ48ConfigToolDlg.h"

#include "core/protocol/ExchangeContext.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/WriteConfigOperation.h"
#include "core/settings/ToolSettings.h"
#include "gui/runner/DlgProcess.h"
#include "pages/DevicePages.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/StringTable.h"

void MainCommands::OnWriteSettings()
{
    DeviceEntry *selected = selectedEntryOrAsk();
    if (!selected)
        return;
    DeviceEntry &entry = *selected;
    m_context.settings.USE_BC_CFG = SettingKey::USE_BC_CFG.read() != 0 ? 1 : 0;

    const DeviceInfoBlock before = entry.block;
    const DevicePages::StoreResult stored = m_window.pages().StoreToBlock(entry, true);
    if (!stored) {
        m_window.ShowPage(int(*stored.refusedBy));
        return;
    }

    // The write falls back to broadcasts when unicasts go unanswered.
    noteUnicastOnce(entry, true);
    Journal::Record record{QStringLiteral("write"), entry.macAddress,
                           entry.hostIpAddress,     Journal::changes(before, entry.block),
                           RESULT_FAILED,           {}};
    WriteConfigOperation write(entry);
    DlgProcess process(m_context, write,
                       {DlgProcess::Look::Busy, StringTable::load(IDS_WRITING_CONFIG),
                        StringTable::load(IDS_PLEASE_WAIT) + QStringLiteral("\n\n") +
                            StringTable::load(IDS_ESC_TO_ABORT)},
                       &m_window);
    const int returned = process.exec();
    // A confirmed write brings the unit's block as now in force.
    if (process.resultCode() == RESULT_OK)
        entry = write.unit();

    if (returned == IDC_OK && process.resultCode() == RESULT_OK) {
        MessageBoxService::windowBox(&m_window, StringTable::load(IDS_CONFIG_WRITTEN),
                                     QMessageBox::Information);
        WaitService::hold(WaitService::HOLD_AFTER_SUCCESS_MS);
    } else {
        QString text;
        if (process.resultCode() == RESULT_ABORTED)
            text = StringTable::load(IDS_ABORTED);
        else if (process.resultCode() == RESULT_NO_REPLY)
            text = StringTable::load(IDS_NO_REPLY);
        else
            text = StringTable::load(IDS_CONFIG_SEND_FAILED) + QStringLiteral("\n\n") +
                   StringTable::load(IDS_SEND_FAILED);
        MessageBoxService::windowBox(&m_window, text, QMessageBox::Warning);
        WaitService::hold(WaitService::HOLD_AFTER_FAILURE_MS);
    }
    record.result = process.resultCode();
    journal(record);
    m_window.ShowDevice(entry);
}
