#include "NQ48ConfigToolDlg.h"

#include "core/protocol/DeviceTable.h"
#include "core/protocol/HostInterfaces.h"
#include "core/protocol/Operations.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SharedState.h"
#include "core/settings/ToolSettings.h"
#include "gui/runner/DlgProcess.h"
#include "pages/DlgNetwork.h"
#include "pages/DlgOption.h"
#include "pages/DlgSerial.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/dialogs/DlgPassword.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/StringTable.h"

#include <QLabel>
#include <QTableWidget>

namespace {

using MacAddress = std::array<quint8, 6>;

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// SearchMacAdrs counts only with exactly twelve characters; each pair is read as
// hexadecimal up to its first non-hexadecimal character.
bool storedSearchMac(MacAddress &mac)
{
    const QString text = SettingKey::SearchMacAdrs.readText().trimmed();
    if (text.size() != 12)
        return false;
    for (int i = 0; i < 6; ++i) {
        int value = 0;
        for (int j = 0; j < 2; ++j) {
            const int digit = hexDigit(text.at(i * 2 + j));
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        mac[size_t(i)] = quint8(value);
    }
    return true;
}

QString dottedText(quint32 address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

QString searchMessage()
{
    return StringTable::load(IDS_PLEASE_WAIT) + QStringLiteral("\n\n") +
           StringTable::load(IDS_ESC_TO_ABORT);
}

} // namespace

void NQ48ConfigToolDlg::OnSearch()
{
    const bool searchLastMac = m_bSearchLastMac;
    m_bSearchLastMac = false;
    MacAddress targetMac{};
    QByteArray password;
    int oneDevice = 0;

    if (m_bReusePassword && m_strLastPassword.size() == DlgPassword::PASSWORD_LENGTH) {
        m_bReusePassword = false;
        password = m_strLastPassword;
        oneDevice = SettingKey::OneDevice.read();
        if (oneDevice == 1) {
            if (searchLastMac)
                targetMac = m_lastMac;
            else if (SettingKey::SearchMacFlag.read() == 1)
                storedSearchMac(targetMac);
        }
    } else {
        m_strLastPassword.clear();
        const int storedSearchMacFlag = SettingKey::SearchMacFlag.read();
        MacAddress dialogMac{};
        if (m_nSelected >= 0 && m_nSelected < DeviceCount && m_nSelected < DeviceTableSize)
            dialogMac = DeviceTable[size_t(m_nSelected)].macAddress;
        else if (storedSearchMacFlag == 1)
            storedSearchMac(dialogMac);

        DlgPassword dialog(this);
        dialog.setOneDevice(SettingKey::OneDevice.read());
        dialog.setSearchMac(storedSearchMacFlag);
        dialog.setMacAddress(dialogMac);
        if (dialog.exec() != IDC_OK)
            return;
        SettingKey::OneDevice.write(dialog.oneDevice() == 1 ? 1 : 0);
        SettingKey::SearchMacFlag.write(dialog.searchMac() == 1 ? 1 : 0);
        targetMac = dialog.macAddress();
        if (dialog.oneDevice() == 1 && dialog.searchMac() == 1) {
            SettingKey::SearchMacAdrs.writeText(
                StringTable::formatPattern(QStringLiteral("%02X%02X%02X%02X%02X%02X"),
                                           {targetMac[0], targetMac[1], targetMac[2], targetMac[3],
                                            targetMac[4], targetMac[5]}));
        }
        oneDevice = dialog.oneDevice();
        password = dialog.password().leftJustified(DlgPassword::PASSWORD_LENGTH, ' ', true);
    }

    m_bSearchLastMac = false;
    ClearForSearch();

    quint32 hostAddress = 0;
    int result = RESULT_NO_HOST;
    QString hostAddressText = SettingKey::HOST_IP.readText().trimmed();
    if (ChooseHostAddress(hostAddress)) {
        if (toolSettings().ALL_HOST_SCAN == 0)
            hostAddressText = dottedText(hostAddress);
        SelectedHostIp = hostAddress;

        DlgProcess process(this);
        process.m_nOperation = OP_SEARCH;
        process.m_strTitle = StringTable::load(IDS_SEARCHING);
        process.m_strMessage = searchMessage();
        process.m_strPassword = password;
        process.m_bOneDevice = oneDevice;
        process.m_macAddress = targetMac;
        process.m_pDevice = DeviceTable.data();
        {
            const WaitService::Scope waitCursor;
            process.exec();
        }
        result = process.m_nResult;
    } else {
        hostAddressText = dottedText(0);
    }

    if (result == RESULT_OK) {
        if (DeviceCount == 0) {
            applyState(State::SearchFoundNothing);
            MessageBoxService::windowBox(this, StringTable::load(IDS_NO_DEVICE_FOUND),
                                         QMessageBox::Warning);
            return;
        }
        applyState(State::DevicesListed);
        m_nSelected = m_nPrevSelected = -1;
        SelectRow(0);
        m_strLastPassword = password;
        return;
    }

    QString text = StringTable::load(IDS_NETWORK_PROBLEM);
    if (result == RESULT_NO_HOST) {
        const QString description = SettingKey::HOST_DESC.readText().trimmed();
        if (!description.isEmpty()) {
            if (hostAddressText == QLatin1String("0.0.0.0"))
                text += StringTable::formatPattern(
                    QStringLiteral(
                        "\n\nネットワークアダプタ：［%s］は有効ではないか、切断状態の可能"
                        "性があります。"),
                    {description});
            else
                text += StringTable::formatPattern(
                    QStringLiteral("\n\nネットワークアダプタ：［%s］（IPアドレス：%s）は有効ではあ"
                                   "りません。"),
                    {description, hostAddressText});
        }
    }
    MessageBoxService::windowBox(this, text, QMessageBox::Critical);
    applyState(State::SearchFailed);
}

// Empties the list and the pages before a search; the table itself is emptied by the
// search's worker.
void NQ48ConfigToolDlg::ClearForSearch()
{
    m_networkPage->EnableControls(false);
    m_serialPage->EnableControls(false);
    m_optionPage->EnableControls(false);
    ClearDeviceList();
    DeviceCount = 0;
    m_selectionText->clear();
    m_versionDisplay->clear();
}

// The PC interface of a search or factory reset: 0 for every interface when
// ALL_HOST_SCAN is on, else the current address of the adapter the tool settings
// name. False when that adapter has no usable address (or none is named).
bool NQ48ConfigToolDlg::ChooseHostAddress(quint32 &hostAddress)
{
    toolSettings().ALL_HOST_SCAN = SettingKey::ALL_HOST_SCAN.read() != 0 ? 1 : 0;
    hostAddress = 0;
    if (toolSettings().ALL_HOST_SCAN != 0)
        return true;
    const QString adapterName = SettingKey::HOST_ADAPTERNAME.readText().trimmed();
    if (!adapterName.isEmpty()) {
        hostAddress = GetAdapterIpAddr(adapterName.toUtf8());
        if (hostAddress == INADDR_NONE_VALUE)
            hostAddress = 0;
    }
    return hostAddress != 0;
}
