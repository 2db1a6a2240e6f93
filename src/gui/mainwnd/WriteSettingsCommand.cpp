#include "MainCommands.h"

#include "NQ48ConfigToolDlg.h"

#include "core/protocol/ExchangeContext.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/WriteConfigOperation.h"
#include "core/settings/ToolSettings.h"
#include "gui/runner/DlgProcess.h"
#include "pages/DlgNetwork.h"
#include "pages/DlgOption.h"
#include "pages/DlgSerial.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/StringTable.h"

void MainCommands::OnWriteSettings()
{
    const int selected = selectedDevice();
    if (selected < 0) {
        MessageBoxService::windowBox(&m_window, StringTable::load(IDS_SELECT_DEVICE),
                                     QMessageBox::Information);
        return;
    }
    DeviceEntry &entry = m_context.DeviceTable[size_t(selected)];
    m_context.settings.USE_BC_CFG = SettingKey::USE_BC_CFG.read() != 0 ? 1 : 0;

    // Pages not opened yet are built before the first store, which links the network
    // page to the option page.
    DlgNetwork *networkPage = m_window.networkPage();
    DlgSerial *serialPage = m_window.serialPage();
    DlgOption *optionPage = m_window.optionPage();

    // A page that refuses a field leaves the block as it was before the command, even
    // where the pages before it already stored their fields.
    const QByteArray backup = entry.block.bytes();
    const std::array<std::function<bool()>, 3> stores{
        [&] { return networkPage->StoreToBlock(entry, true); },
        [&] { return serialPage->StoreToBlock(entry, true); },
        [&] { return optionPage->StoreToBlock(entry, true); },
    };
    for (int tab = 0; tab < int(stores.size()); ++tab) {
        if (!stores[size_t(tab)]()) {
            m_window.ShowPage(tab);
            entry.block.bytes() = backup;
            return;
        }
    }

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
    m_window.ShowDevice(entry);
}
