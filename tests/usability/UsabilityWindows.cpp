/*
 * Fills the shared test context with two fixture devices and offers a list that pairs each
 * window's name and template with a function that builds it. setUp has to run before a maker is
 * called, because makers read the device table it fills. Making the list builds no window, so
 * finding a name or adding data rows costs little. Each call of a maker builds a new window, which
 * the caller owns.
 */
#include "UsabilityWindows.h"

#include <QTest>

#include "DeviceFixture.h"
#include "GuiSeams.h"
#include "TestContext.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/HostInterfaces.h"
#include "core/settings/ToolSettings.h"
#include "gui/fleet/FleetTable.h"
#include "gui/fleet/FleetWindow.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "pages/DevicePages.h"
#include "pages/DlgNetwork.h"
#include "pages/DlgOption.h"
#include "pages/DlgSerial.h"
#include "widgets/dialogs/DlgAppSetting.h"
#include "widgets/dialogs/DlgFactoryReset.h"
#include "widgets/dialogs/DlgNoticeOldFw.h"
#include "widgets/dialogs/DlgPassword.h"
#include "widgets/dialogs/DlgSearchReport.h"
#include "widgets/res/AppSettingTemplate.h"
#include "widgets/res/FactoryResetTemplate.h"
#include "widgets/res/FleetTemplate.h"
#include "widgets/res/MainWindowTemplate.h"
#include "widgets/res/NetworkPageTemplate.h"
#include "widgets/res/NoticeOldFwTemplate.h"
#include "widgets/res/OptionPageTemplate.h"
#include "widgets/res/PasswordTemplate.h"
#include "widgets/res/SearchReportTemplate.h"
#include "widgets/res/SerialPageTemplate.h"
#include "widgets/res/StringTable.h"

namespace {
class FixtureAdapters : public HostInterfaceSource
{
public:
    bool addressTable(HostAddrTable &rows) override
    {
        HostAddrRow row;
        row.address = Ipv4Address(192, 168, 1, 10);
        rows = {row};
        return true;
    }
    bool adapterList(AdapterList &adapters) override
    {
        AdapterRecord record;
        record.adapterName = "eth0";
        record.description = "Intel(R) Ethernet Connection I219-LM";
        record.type = AdapterRecord::TypeEthernet;
        record.addressLength = 6;
        // The field has eight bytes, but the length above says that only the first six belong to
        // the address; the two zeros are padding.
        record.address = {0x00, 0x1B, 0x21, 0x3A, 0x4C, 0x5D, 0, 0};
        record.ipAddress = Ipv4Address(192, 168, 1, 10);
        adapters = {record};
        return true;
    }
};

// Kept at file scope because setUp hands out its address, which must stay valid after setUp
// returns.
FixtureAdapters adapters;

// The fleet window with the main window it works with, which goes with it.
std::unique_ptr<QWidget> fleetWindow()
{
    // The fleet window takes the main window by reference, while the caller gets a pointer that
    // owns only the fleet window. The main window is therefore held by a plain pointer until the
    // connection below deletes it.
    auto *main = new NQ48ConfigToolDlg(testContext(), QStringLiteral("NQ48"));
    auto window = std::make_unique<FleetWindow>(*main, testContext());
    // QObject emits this signal from its own destructor, after the FleetWindow destructor has
    // finished, so the main window outlives all the code there that may still use it.
    QObject::connect(window.get(), &QObject::destroyed, [main] { delete main; });
    window->table().setChecked(1, true);
    return window;
}

// Builds any page class that has a default constructor and the three calls below. It loads the
// first device, so entry 0 must already be in the table.
template <class Page> std::unique_ptr<QWidget> page()
{
    auto result = std::make_unique<Page>();
    result->EnableControls(true);
    result->LoadFromBlock(testContext().DeviceTable[0]);
    result->setExtendedMode(true);
    return result;
}
} // namespace

namespace UsabilityWindows {

void setUp(GuiSeams &seams)
{
    seams.scriptMessageBoxes();
    seams.setAppTitle(QStringLiteral("Pluvo NQ48 Configuration Tool"));
    // An empty function takes the place of the old firmware notice, so no dialog opens from it and
    // waits for an answer.
    seams.setOldFirmwareNotice([](QWidget *, int) {});
    seams.setHostInterfaces(&adapters);
    // The setting is written before the settings are loaded into the context; the other way round,
    // the context would not see the new value.
    SettingKey::PinMonitor.write(1);
    loadToolSettings(testContext().settings);
    testContext().ReleaseDeviceTable();
    testContext().DeviceTable[0] = DeviceFixture::entry(1);
    testContext().DeviceTable[1] = DeviceFixture::entry(2, 1, 10);
    // The count must match the entries filled in above, here indexes 0 and 1.
    testContext().DeviceCount = 2;
}

QList<Window> all()
{
    // The makers capture nothing and look up the context when they are called, so they see the
    // device table as it is then. Names must differ, as find returns the first match and addRows
    // uses them as row names.
    return {
        {QStringLiteral("main window"), &mainWindowTemplate(),
         [] {
             auto window =
                 std::make_unique<NQ48ConfigToolDlg>(testContext(), QStringLiteral("NQ48"));
             window->pages().setExtendedMode(true);
             window->applyState(NQ48ConfigToolDlg::State::DevicesListed);
             window->SelectRow(0);
             return std::unique_ptr<QWidget>(std::move(window));
         }},
        {QStringLiteral("network page"), &networkPageTemplate(), [] { return page<DlgNetwork>(); }},
        {QStringLiteral("serial page"), &serialPageTemplate(), [] { return page<DlgSerial>(); }},
        {QStringLiteral("option page"), &optionPageTemplate(), [] { return page<DlgOption>(); }},
        {QStringLiteral("DlgPassword"), &passwordTemplate(),
         [] {
             auto dialog = std::make_unique<DlgPassword>();
             dialog->setMacAddress(testContext().DeviceTable[0].macAddress);
             dialog->setOneDevice(1);
             dialog->setSearchMac(1);
             return std::unique_ptr<QWidget>(std::move(dialog));
         }},
        {QStringLiteral("DlgAppSetting"), &appSettingTemplate(),
         [] { return std::unique_ptr<QWidget>(std::make_unique<DlgAppSetting>(testContext())); }},
        {QStringLiteral("DlgFactoryReset"), &factoryResetTemplate(),
         [] {
             auto dialog = std::make_unique<DlgFactoryReset>();
             dialog->setMacAddress(testContext().DeviceTable[0].macAddress);
             return std::unique_ptr<QWidget>(std::move(dialog));
         }},
        {QStringLiteral("DlgNoticeOldFw"), &noticeOldFwTemplate(),
         [] {
             auto dialog = std::make_unique<DlgNoticeOldFw>(testContext());
             dialog->setDeviceIndex(1);
             return std::unique_ptr<QWidget>(std::move(dialog));
         }},
        {QStringLiteral("DlgSearchReport"), &searchReportTemplate(),
         [] {
             // The report gets its lines and its closing text directly, so no search has to run
             // first.
             return std::unique_ptr<QWidget>(std::make_unique<DlgSearchReport>(
                 QStringList{
                     QStringLiteral("PCアドレス 192.168.1.2/24：ブロードキャストで送信 10回")},
                 StringTable::format(IDS_OFFER_NEW_ADDRESS, {2})));
         }},
        {QStringLiteral("FleetWindow"), &fleetTemplate(), fleetWindow},
    };
}

// Returns a copy, since the list searched is a temporary. For an unknown name the template is null
// and the maker empty; calling an empty maker throws, so check it first.
Window find(const QString &name)
{
    for (const Window &window : all()) {
        if (window.name == name)
            return window;
    }
    return {};
}

// To be called from a test's data function. A row carries only the name, and the test gets the
// window itself through find.
void addRows()
{
    QTest::addColumn<QString>("name");
    for (const Window &window : all())
        QTest::newRow(qPrintable(window.name)) << window.name;
}

} // namespace UsabilityWindows
