#include "MainCommands.h"

#include "NQ48ConfigToolDlg.h"

#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"
#include "core/os/FirewallCheck.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/ExchangeSockets.h"
#include "core/protocol/HostInterfaces.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchDiagnosis.h"
#include "core/protocol/SearchOperation.h"
#include "core/settings/ToolSettings.h"
#include "gui/runner/DlgProcess.h"
#include "pages/DlgNetwork.h"
#include "pages/DlgOption.h"
#include "pages/DlgSerial.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/dialogs/DlgPassword.h"
#include "widgets/dialogs/DlgSearchReport.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/NetworkPageTemplate.h"
#include "widgets/res/SearchReportTemplate.h"
#include "widgets/res/SearchReportText.h"
#include "widgets/res/SearchTargetText.h"
#include "widgets/res/StringTable.h"

#include <QLabel>
#include <QTableWidget>

#include <optional>

namespace {

// SearchMacAdrs counts only in its stored form; otherwise mac stays as it is.
void storedSearchMac(MacAddress &mac)
{
    if (const auto stored = MacAddress::parseStored(SettingKey::SearchMacAdrs.readText()))
        mac = *stored;
}

// How far the window's search reaches: its cap and the targets of the tool settings. A
// stored entry that cannot be searched is named, and the others are searched.
SearchOptions storedSearchOptions(ExchangeContext &context, QWidget *window)
{
    SearchOptions options;
    options.maxDevices = SettingKey::MaxDevices.readValid();
    options.targetRate = SettingKey::TargetRate.readValid();
    const QString text = SettingKey::SearchTargets.readText();
    if (text.trimmed().isEmpty())
        return options;
    QList<SearchTargets::Problem> problems;
    options.targets = SearchTargets::parse(text, &problems);
    HostAddrTable hosts;
    GetHostAddrTable(context.hostInterfaces(), hosts);
    options.targets.dropPcAddresses(hosts, &problems);
    if (!problems.isEmpty())
        MessageBoxService::windowBox(window, SearchTargetText::problems(problems),
                                     QMessageBox::Warning);
    return options;
}

QString searchMessage()
{
    return StringTable::load(IDS_PLEASE_WAIT) + QStringLiteral("\n\n") +
           StringTable::load(IDS_ESC_TO_ABORT);
}

} // namespace

void MainCommands::OnSearch()
{
    const bool searchLastMac = m_bSearchLastMac;
    m_bSearchLastMac = false;
    MacAddress targetMac;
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
        MacAddress dialogMac;
        if (const int selected = selectedDevice(); selected >= 0)
            dialogMac = m_context.DeviceTable[size_t(selected)].macAddress;
        else if (storedSearchMacFlag == 1)
            storedSearchMac(dialogMac);

        DlgPassword dialog(&m_window);
        dialog.setOneDevice(SettingKey::OneDevice.read());
        dialog.setSearchMac(storedSearchMacFlag);
        dialog.setMacAddress(dialogMac);
        if (dialog.exec() != IDC_OK)
            return;
        SettingKey::OneDevice.write(dialog.oneDevice() == 1 ? 1 : 0);
        SettingKey::SearchMacFlag.write(dialog.searchMac() == 1 ? 1 : 0);
        targetMac = dialog.macAddress();
        if (dialog.oneDevice() == 1 && dialog.searchMac() == 1) {
            SettingKey::SearchMacAdrs.writeText(targetMac.toStoredString());
        }
        oneDevice = dialog.oneDevice();
        password = dialog.password().leftJustified(DlgPassword::PASSWORD_LENGTH, ' ', true);
    }

    m_bSearchLastMac = false;
    m_window.ClearForSearch();

    Ipv4Address hostAddress;
    int result = RESULT_NO_HOST;
    bool capReached = false;
    // The address a failure names: the one searched from, or with every interface the one
    // the tool settings keep as text; none when the chosen adapter has no address.
    std::optional<QString> hostAddressText = SettingKey::HOST_IP.readText().trimmed();
    if (ChooseHostAddress(hostAddress)) {
        if (m_context.settings.ALL_HOST_SCAN == 0)
            hostAddressText = hostAddress.toString();
        m_context.SelectedHostIp = hostAddress;

        SearchOperation search(password, oneDevice == 1, targetMac,
                               storedSearchOptions(m_context, &m_window));
        DlgProcess process(
            m_context, search,
            {DlgProcess::Look::Busy, StringTable::load(IDS_SEARCHING), searchMessage()}, &m_window);
        {
            const WaitService::Scope waitCursor;
            process.exec();
        }
        result = process.resultCode();
        capReached = search.capReached();
        m_lastSearchReport = search.report();
    } else {
        hostAddressText.reset();
    }

    if (result == RESULT_OK) {
        if (m_context.DeviceCount == 0) {
            m_window.applyState(NQ48ConfigToolDlg::State::SearchFoundNothing);
            // Its second button opens the search's details.
            if (MessageBoxService::windowBox(
                    &m_window, StringTable::load(IDS_NO_DEVICE_FOUND), QMessageBox::Warning,
                    QMessageBox::Ok | QMessageBox::Help, QMessageBox::Ok) == QMessageBox::Help)
                OnSearchReport();
            return;
        }
        m_window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        m_window.forgetSelection();
        m_window.SelectRow(0);
        m_strLastPassword = password;
        if (capReached && oneDevice != 1)
            MessageBoxService::windowBox(
                &m_window,
                StringTable::format(
                    IDS_SEARCH_CAP_REACHED,
                    {m_context.DeviceCount, SettingKey::MaxDevices.editable.maximum}),
                QMessageBox::Information);
        return;
    }

    QString text = StringTable::load(IDS_NETWORK_PROBLEM);
    if (result == RESULT_NO_HOST) {
        const QString description = SettingKey::HOST_DESC.readText().trimmed();
        if (!description.isEmpty()) {
            // A stored 0.0.0.0 stands for an adapter without an address as well.
            if (!hostAddressText || *hostAddressText == Ipv4Address().toString())
                text += QStringLiteral("\n\n") +
                        StringTable::format(IDS_ADAPTER_NOT_CONNECTED, {description});
            else
                text +=
                    QStringLiteral("\n\n") + StringTable::format(IDS_ADAPTER_ADDRESS_INVALID,
                                                                 {description, *hostAddressText});
        }
    }
    MessageBoxService::windowBox(&m_window, text, QMessageBox::Critical);
    m_window.applyState(NQ48ConfigToolDlg::State::SearchFailed);
}

void MainCommands::OnSearchReport()
{
    std::vector<FirewallCheck::Finding> firewall;
    {
        const WaitService::Scope waitCursor;
        firewall = FirewallCheck::check(ExchangeSockets::DevicePort);
    }
    // A unit that a unicast write cannot reach is offered for a new address: the write's
    // later cycles go by broadcast.
    const SearchDiagnosis diagnosis =
        SearchDiagnosis::of(m_context.DeviceTable, m_context.DeviceCount, m_lastSearchReport);
    const int outside = diagnosis.outsideSubnet.empty() ? -1 : diagnosis.outsideSubnet[0].index;
    DlgSearchReport dialog(SearchReportText::lines(m_lastSearchReport, m_context, firewall),
                           outside < 0 ? QString()
                                       : StringTable::format(IDS_OFFER_NEW_ADDRESS, {outside + 1}),
                           &m_window);
    if (dialog.exec() != IDC_REPORT_OFFER || !m_context.isDeviceIndex(outside))
        return;
    m_window.SelectRow(outside);
    m_window.ShowPage(0);
    if (QWidget *address = m_window.networkPage()->controlWidget(IDC_NET_LOCAL_IP))
        address->setFocus();
}

// The PC interface of a search or factory reset: zero for every interface when
// ALL_HOST_SCAN is on, else the current address of the adapter the tool settings
// name. False when that adapter has no usable address (or none is named).
bool MainCommands::ChooseHostAddress(Ipv4Address &hostAddress)
{
    // Any nonzero value becomes 1, so a stored 2 counts as on. OnSearch() reads this copy after
    // the call, so it must be refreshed here first.
    m_context.settings.ALL_HOST_SCAN = SettingKey::ALL_HOST_SCAN.read() != 0 ? 1 : 0;
    hostAddress = Ipv4Address();
    if (m_context.settings.ALL_HOST_SCAN != 0)
        return true;
    hostAddress =
        chosenAdapterAddress(m_context.hostInterfaces(), SettingKey::HOST_ADAPTERNAME.readText());
    // Zero can mean every interface or no address at all; only the return value tells the two
    // apart.
    return hostAddress != Ipv4Address();
}
