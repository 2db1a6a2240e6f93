#include "MainCommands.h"

#include "NQ48ConfigToolDlg.h"

#include "core/protocol/ExchangeContext.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/Journal.h"
#include "core/protocol/ResultCodes.h"
#include "core/settings/ToolSettings.h"
#include "gui/runner/DlgProcess.h"
#include "widgets/dialogs/DlgFactoryReset.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/StringTable.h"

namespace {

// The message patterns take the address as six separate numbers.
QVariantList macValues(const MacAddress &mac)
{
    const MacAddress::Bytes &bytes = mac.bytes();
    return {bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]};
}

} // namespace

void MainCommands::OnFactoryReset()
{
    DeviceEntry *selected = nullptr;
    if (const int index = selectedDevice(); index >= 0)
        selected = &m_context.DeviceTable[size_t(index)];

    DlgFactoryReset dialog(&m_window);
    dialog.setMacAddress(selected ? selected->macAddress : MacAddress());
    if (dialog.exec() != IDC_OK)
        return;
    const MacAddress mac = dialog.macAddress();

    if (MessageBoxService::windowBox(&m_window,
                                     StringTable::format(IDS_CONFIRM_FACTORY_RESET, macValues(mac)),
                                     QMessageBox::Information, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) != QMessageBox::Yes)
        return;

    int result = RESULT_FAILED;
    Journal::Record record{QStringLiteral("reset"), mac, Ipv4Address(), {}, RESULT_FAILED, {}};
    {
        const WaitService::Scope waitCursor;
        m_window.ClearForSearch();
        m_window.applyState(NQ48ConfigToolDlg::State::AfterFactoryReset);
        m_bReusePassword = false;
        m_strLastPassword.clear();

        // Only the selected device itself is reached by its own address.
        const bool broadcast = !selected || selected->macAddress != mac;

        Ipv4Address hostAddress;
        if (!ChooseHostAddress(hostAddress)) {
            const QString text = StringTable::load(IDS_FACTORY_RESET_FAILED) +
                                 QStringLiteral("\n\n") + StringTable::load(IDS_NETWORK_PROBLEM) +
                                 QStringLiteral("\n\n") +
                                 StringTable::format(IDS_ADAPTER_NOT_CONNECTED,
                                                     {SettingKey::HOST_DESC.readText().trimmed()});
            MessageBoxService::windowBox(&m_window, text, QMessageBox::Critical);
            return;
        }
        m_context.SelectedHostIp = hostAddress;

        record.pcAddress = broadcast ? hostAddress : selected->hostIpAddress;
        FactoryResetOperation reset(mac, broadcast ? nullptr : selected, broadcast);
        DlgProcess process(m_context, reset,
                           {DlgProcess::Look::Busy, StringTable::load(IDS_FACTORY_RESETTING),
                            StringTable::load(IDS_PLEASE_WAIT) + QStringLiteral("\n\n") +
                                StringTable::load(IDS_ESC_TO_ABORT)},
                           &m_window);
        process.exec();
        result = process.resultCode();
        record.result = result;
    }

    QString text;
    QMessageBox::Icon icon = QMessageBox::Warning;
    switch (result) {
    case RESULT_OK:
        text = StringTable::load(IDS_FACTORY_RESET_DONE);
        icon = QMessageBox::Information;
        break;
    case RESULT_ABORTED:
        text = StringTable::load(IDS_ABORTED);
        break;
    case RESULT_NO_REPLY:
        text = StringTable::load(IDS_FACTORY_RESET_FAILED) + QStringLiteral("\n\n") +
               StringTable::load(IDS_NO_REPLY) + QStringLiteral("\n\n") +
               StringTable::format(IDS_CHECK_MAC_ADDRESS, macValues(mac)) + QStringLiteral("\n") +
               StringTable::format(IDS_CHECK_FIRMWARE_VERSION, {DeviceEntry::CurrentFirmwareMajor,
                                                                DeviceEntry::CurrentFirmwareMinor});
        break;
    default:
        text = StringTable::load(IDS_FACTORY_RESET_FAILED) + QStringLiteral("\n\n") +
               StringTable::load(IDS_NETWORK_PROBLEM);
        break;
    }
    MessageBoxService::windowBox(&m_window, text, icon);
    WaitService::hold(WaitService::HOLD_AFTER_FACTORY_RESET_MS);
    journal(record);
}
