// nq48-screenshots FOLDER [ja|en]: renders every window of the tool, in Japanese (the
// default) or English, to FOLDER/*.png for review,
// offscreen and on fixture data: two devices in the table, a fixture adapter list, and
// device exchanges that report made-up progress and send nothing. The settings store is
// redirected by the test support linked in. Run it through scripts/screenshots.sh, which
// runs it once per display scale (QT_SCALE_FACTOR).

#include "DeviceFixture.h"
#include "GuiSeams.h"
#include "TestContext.h"
#include "core/os/ProductVersion.h"
#include "core/protocol/BackupFile.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/ExchangeStandIn.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/HostInterfaces.h"
#include "core/protocol/OperationObserver.h"
#include "core/protocol/PinMonitorOperation.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/protocol/WriteConfigOperation.h"
#include "core/settings/ToolSettings.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "gui/fleet/FleetTable.h"
#include "gui/fleet/FleetWindow.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "gui/runner/DlgProcess.h"
#include "pages/DevicePages.h"
#include "pages/DlgNetwork.h"
#include "pages/DlgOption.h"
#include "pages/DlgSerial.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/dialogs/DlgAppSetting.h"
#include "widgets/dialogs/DlgFactoryReset.h"
#include "widgets/dialogs/DlgJournal.h"
#include "widgets/dialogs/DlgNoticeOldFw.h"
#include "widgets/dialogs/DlgPassword.h"
#include "widgets/dialogs/DlgSearchReport.h"
#include "widgets/platform/FileDialogService.h"
#include "widgets/platform/PasswordVaultMemory.h"
#include "widgets/platform/UiLanguage.h"
#include "widgets/res/OptionPageTemplate.h"
#include "widgets/res/PasswordTemplate.h"
#include "widgets/res/SearchReportText.h"
#include "widgets/res/StringTable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Time for layout and painting to finish before a window is grabbed.
constexpr int SETTLE_MS = 300;
// Three ticks of the progress dialog's animation, so its dots show.
constexpr int PROGRESS_SETTLE_MS = 2400;
// Counted from just before exec(), so it must stay well above the longest settle time,
// PROGRESS_SETTLE_MS, or shoot() would end a dialog before its picture is taken.
constexpr int GIVE_UP_MS = 10000;

QString outputFolder;
// Counts problems without stopping the run, so one bad window does not cost the other pictures.
// main() turns a count above zero into exit code 1.
int failures = 0;

// Waits in a nested event loop instead of sleeping, so paint events and timers are still handled
// during the wait.
void settle(int msec = SETTLE_MS)
{
    QEventLoop loop;
    QTimer::singleShot(msec, &loop, &QEventLoop::quit);
    loop.exec();
}

// Grabs the widget with its children and writes the picture to outputFolder, which main() must
// have set and created. The path goes to standard output on success; a failed write is reported on
// standard error and counted.
void save(QWidget &widget, const QString &name)
{
    const QString path = outputFolder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (widget.grab().save(path)) {
        std::printf("%s\n", qUtf8Printable(path));
    } else {
        std::fprintf(stderr, "nq48-screenshots: cannot write %s\n", qUtf8Printable(path));
        ++failures;
    }
}

// Runs the dialog modally as its caller would, saves it once it has shown for a moment,
// then asks it to close with reject() (a progress dialog: the stop request).
// onShown runs once the dialog is on screen (to move the focus, say).
void shoot(QDialog &dialog, const QString &name, int settleMs = SETTLE_MS,
           const std::function<void()> &onShown = {})
{
    // One repeating timer carries the dialog through its stages, because exec() blocks this
    // function. The ticks wait for the dialog to become visible, then for the settle time, then
    // save and reject, and after that watch for a dialog that does not close.
    QTimer poll;
    QElapsedTimer shownFor;
    QElapsedTimer running;
    running.start();
    bool saved = false;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        // Checked before the early returns below, so it also catches a dialog that never appears
        // or that ignores reject(). The timer is stopped first, so this branch runs once.
        if (running.elapsed() > GIVE_UP_MS) {
            std::fprintf(stderr, "nq48-screenshots: %s did not close\n", qUtf8Printable(name));
            ++failures;
            poll.stop();
            dialog.done(-1);
            return;
        }
        // Ticks go on after reject(), since a progress dialog closes only when its operation has
        // stopped. Without the saved test those ticks would save and reject again.
        if (!dialog.isVisible() || saved)
            return;
        // The first tick that sees the dialog starts the settle clock and runs onShown. The
        // picture therefore comes a full settleMs after a change of focus made there.
        if (!shownFor.isValid()) {
            shownFor.start();
            if (onShown)
                onShown();
            return;
        }
        if (shownFor.elapsed() < settleMs)
            return;
        // Set before the write, so a file that cannot be written is counted once in save() and not
        // reported below as a window that never showed.
        saved = true;
        save(dialog, name);
        dialog.reject();
    });
    poll.start(20);
    dialog.exec();
    // Also reached when the dialog closed by itself before its settle time was over.
    if (!saved) {
        std::fprintf(stderr, "nq48-screenshots: %s never showed\n", qUtf8Printable(name));
        ++failures;
    }
}

// Stands for the PC's adapters, so the tool settings dialog lists the same ones everywhere.
class FixtureInterfaces : public HostInterfaceSource
{
public:
    // Reports a single row, with the same address that adapterList() gives to eth0, so the two
    // answers fit together.
    bool addressTable(HostAddrTable &rows) override
    {
        HostAddrRow row;
        row.address = Ipv4Address(192, 168, 1, 10);
        rows = {row};
        return true;
    }
    bool adapterList(AdapterList &adapters) override
    {
        adapters = {adapter("eth0", "Intel(R) Ethernet Connection I219-LM",
                            AdapterRecord::TypeEthernet, Ipv4Address(192, 168, 1, 10)),
                    adapter("wlan0", "Intel(R) Wi-Fi 6 AX201 160MHz", AdapterRecord::TypeWireless,
                            Ipv4Address(10, 0, 0, 5))};
        return true;
    }

private:
    // Both adapters get the same hardware address. The array has eight bytes but addressLength is
    // 6, so the last two zeros are padding.
    static AdapterRecord adapter(const char *name, const char *description, quint32 type,
                                 Ipv4Address ip)
    {
        AdapterRecord record;
        record.adapterName = name;
        record.description = description;
        record.type = type;
        record.addressLength = 6;
        record.address = {0x00, 0x1B, 0x21, 0x3A, 0x4C, 0x5D, 0, 0};
        record.ipAddress = ip;
        return record;
    }
};

// Until the dialog asks them to stop, as the real ones run.
int waitForStop()
{
    // Blocks until AbortFlag is non-zero. shoot() brings that about: its reject() is the stop
    // request of a progress dialog. Until then the dialog stays open long enough for its picture,
    // and the stop then counts as RESULT_OK.
    while (testContext().AbortFlag.load() == 0)
        QThread::msleep(5);
    return RESULT_OK;
}

// Each operation waits for the stop after what it shows: the transfer three eighths of
// its image, the monitor one pin state.
class FixtureExchanges : public ExchangeStandIn
{
public:
    int exchange(DeviceOperation &operation, ExchangeContext &,
                 OperationObserver &observer) override
    {
        // The operation's actual type picks what is shown. Search, write and reset match neither
        // branch and simply wait, so their dialogs show nothing but the title, the message and the
        // animation.
        if (const auto *transfer = dynamic_cast<FirmwareOperation *>(&operation)) {
            // The size is divided before it is multiplied: the 196608 bytes used in main() give
            // 24576 * 3 = 73728, which is 37.5 % of the image. A size below 8 would give 0.
            const auto size = qint32(transfer->image().size());
            observer.progress(size / 8 * 3, size);
        } else if (dynamic_cast<PinMonitorOperation *>(&operation)) {
            // CTS on, DSR off, RI on, DCD off at 13:05:09.34.
            observer.pinState(0x30313031u, QTime(13, 5, 9, 340));
        }
        return waitForStop();
    }
};

// The shared message of the search, write and reset dialogs: the request to wait, a blank line,
// then the hint about Escape. It is loaded on each call, so the translation must be installed
// before.
QString pleaseWait()
{
    return StringTable::load(IDS_PLEASE_WAIT) + QStringLiteral("\n\n") +
           StringTable::load(IDS_ESC_TO_ABORT);
}

// Saves six pictures, the three pages first plain and then with the extended fields. The device
// table must be filled beforehand, because the list and the pages show its entries.
void shootMainWindow(NQ48ConfigToolApp &app)
{
    NQ48ConfigToolDlg window(testContext(), app.windowTitle());
    window.setWindowTitle(app.windowTitle());
    window.show();
    window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
    window.FillDeviceList();
    // Selects the first unit, so the pages have a device whose values they can show.
    window.SelectRow(0);
    const QStringList pages{QStringLiteral("network"), QStringLiteral("serial"),
                            QStringLiteral("option")};
    for (int tab = 0; tab < pages.size(); ++tab) {
        window.ShowPage(tab);
        // The window is shown without exec(), so this wait is what lets the newly chosen page lay
        // itself out and paint.
        settle();
        save(window, QStringLiteral("mainwnd-") + pages[tab]);
    }
    // The extended fields, as the hidden gesture shows them.
    window.pages().setExtendedMode(true);
    // Eight characters, the most a connection password has: every mask character shows.
    if (auto *password =
            DialogBuilder::find<QLineEdit>(window.optionPage(), IDC_OPT_CONNECT_PASSWORD))
        password->setText(QStringLiteral("pass1234"));
    // The second pass comes after the password was typed in, so the plain pictures above are not
    // affected by it. The suffix keeps the file names of the two passes apart.
    for (int tab = 0; tab < pages.size(); ++tab) {
        window.ShowPage(tab);
        settle();
        save(window, QStringLiteral("mainwnd-") + pages[tab] + QStringLiteral("-extended"));
    }
    window.hide();
}

// Runs the operation in a real DlgProcess, while the FixtureExchanges set in main() answers in
// place of the device. The title is given as a string id and loaded here; the message comes as
// finished text and may be empty.
void shootProgress(const QString &name, DeviceOperation &operation, DlgProcess::Look look,
                   int title, const QString &message)
{
    DlgProcess process(testContext(), operation, {look, StringTable::load(title), message});
    shoot(process, name, PROGRESS_SETTLE_MS);
}
} // namespace

// Exit code 2 means wrong arguments, 1 that the folder could not be made or something was counted
// in failures, and 0 that nothing was counted.
int main(int argc, char *argv[])
{
    // Built before the arguments are counted: QApplication removes the options Qt itself
    // understands from argc and argv, so the checks below see just the folder and the language.
    QApplication application(argc, argv);
    // argv[2] is read only when there are exactly three arguments. With more of them the default
    // stays, and the next check rejects the call.
    const QByteArray languageName = argc == 3 ? QByteArray(argv[2]) : QByteArray("ja");
    if (argc < 2 || argc > 3 || (languageName != "ja" && languageName != "en")) {
        std::fprintf(stderr, "usage: nq48-screenshots FOLDER [ja|en]\n");
        return 2;
    }
    const UiLanguage::Choice language =
        languageName == "en" ? UiLanguage::English : UiLanguage::Japanese;
    outputFolder = QString::fromLocal8Bit(argv[1]);
    // Creates missing parent folders as well, and succeeds when the folder already exists.
    if (!QDir().mkpath(outputFolder)) {
        std::fprintf(stderr, "nq48-screenshots: cannot make %s\n", argv[1]);
        return 1;
    }

    NQ48ConfigToolApp::applyDesign();
    // Has to come before the first string is loaded, since the titles and messages below are to
    // appear in the chosen language. If it fails the pictures are still made, but the exit code
    // will be 1.
    if (!NQ48ConfigToolApp::installTranslations(language)) {
        std::fprintf(stderr, "nq48-screenshots: the %s translation is missing\n",
                     languageName.constData());
        ++failures;
    }
    NQ48ConfigToolApp app;
    const QString appTitle = StringTable::load(IDS_APP_TITLE);
    app.setTitles(appTitle, QStringLiteral("%1  Ver %2").arg(appTitle, ProductVersion::text()));
    loadToolSettings(testContext().settings);

    // The seams receive pointers to these objects. Declared before GuiSeams, they are destroyed
    // after it and outlive its use of them.
    FixtureInterfaces interfaces;
    FixtureExchanges exchanges;
    PasswordVaultMemory vault;
    GuiSeams seams;
    // The replacements go in before the first window is built, so even the main window's
    // constructor already meets the fixtures.
    seams.scriptMessageBoxes();
    seams.setAppTitle(app.appTitle());
    seams.setHostInterfaces(&interfaces);
    seams.setExchanges(&exchanges);
    seams.setPasswordVault(&vault);

    // Fills the table by hand, as a search would: the old entries go first, then come two units
    // and their count. The windows below read this one table, so a change made for one picture
    // carries over to the next.
    testContext().ReleaseDeviceTable();
    testContext().DeviceTable[0] = DeviceFixture::entry(1);
    testContext().DeviceTable[1] = DeviceFixture::entry(2, 1, 10);
    testContext().DeviceCount = 2;

    shootMainWindow(app);

    {
        DlgPassword dialog;
        dialog.setMacAddress(testContext().DeviceTable[0].macAddress);
        dialog.setOneDevice(1);
        dialog.setSearchMac(1);
        shoot(dialog, QStringLiteral("DlgPassword"));
    }
    {
        // Tab has reached the flat "削除": it shows its frame and the default mark.
        DlgPassword dialog;
        shoot(dialog, QStringLiteral("DlgPassword-focus-forget"), SETTLE_MS, [&dialog] {
            // A widget shows its focus only in an active window, so the dialog is activated first.
            // The tab reason makes the focus look as if it had come from the keyboard.
            dialog.activateWindow();
            if (auto *forget = DialogBuilder::find<QWidget>(&dialog, IDC_PWD_FORGET))
                forget->setFocus(Qt::TabFocusReason);
        });
    }
    {
        // The firmware file dialog as the command opens it, on a folder of firmware files;
        // Qt's own dialog here (offscreen has no platform dialog), in Japanese.
        QTemporaryDir folder;
        // Two names match the nq48_*.bin filter and readme.txt does not, so the picture shows the
        // filter at work. The temporary folder is declared before the dialog and is removed after
        // it.
        for (const char *name : {"nq48_v130.bin", "nq48_v131.bin", "readme.txt"}) {
            QFile file(folder.filePath(QLatin1String(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write("NQ48");
        }
        const std::unique_ptr<QFileDialog> dialog = FileDialogService::createDialog(
            nullptr, {StringTable::load(IDS_SELECT_FIRMWARE_FILE), folder.path(),
                      QStringLiteral("nq48_*.bin"),
                      QStringLiteral("NQ48 firm data file (nq48_*.bin)"), QStringLiteral("bin")});
        // Longer than the usual settle time, because Qt's file dialog reads the folder in the
        // background and lists the files a moment after it appears.
        shoot(*dialog, QStringLiteral("FileDialog-firmware"), 500);
    }
    {
        DlgAppSetting dialog(testContext());
        shoot(dialog, QStringLiteral("DlgAppSetting"));
    }
    {
        DlgFactoryReset dialog;
        dialog.setMacAddress(testContext().DeviceTable[0].macAddress);
        shoot(dialog, QStringLiteral("DlgFactoryReset"));
    }
    {
        DlgNoticeOldFw dialog(testContext());
        // An index into the device table, so it must be below DeviceCount; 1 is the second fixture
        // unit.
        dialog.setDeviceIndex(1);
        shoot(dialog, QStringLiteral("DlgNoticeOldFw"));
    }
    {
        // The details of a search from two PC addresses that found the fixture units, the
        // second of them set to an address outside the PC's subnet.
        ExchangeContext &context = testContext();
        const Ipv4Address pc(192, 168, 1, 2);
        // Spreads the two units over two PC addresses, as if each search address had found one.
        // This has to be done before the report text is built, because the text is made from the
        // table as well.
        context.DeviceTable[0].hostIpAddress = pc;
        context.DeviceTable[1].hostIpAddress = Ipv4Address(10, 0, 0, 5);
        SearchReport report;
        report.hosts.push_back({Ipv4Address(127, 0, 0, 1),
                                Ipv4Address(255, 0, 0, 0),
                                SearchReport::PassedOver::Loopback,
                                {}});
        // The numbers fit together: of the 23, the drops set below take 21 as duplicates and 1 as
        // too short, which leaves the 1 in the third place.
        SearchReport::Exchange heard{10, 23, 1, {}};
        heard.drops.duplicate = 21;
        heard.drops.tooShort = 1;
        report.hosts.push_back(
            {pc, Ipv4Address(255, 255, 255, 0), SearchReport::PassedOver::No, heard});
        report.hosts.push_back({Ipv4Address(10, 0, 0, 5),
                                Ipv4Address(255, 255, 255, 0),
                                SearchReport::PassedOver::No,
                                {10, 10, 1, {0, 0, 0, 0, 0, 0, 0}}});
        report.hadTargets = true;
        report.targetAddresses = 254;
        report.targets = {254, 0, 0, {}};
        report.silentTargets = {Ipv4Address(10, 20, 30, 40)};
        // Combines the report with the device table and one firewall finding. The finding is
        // written here by hand, so the picture does not depend on the firewall of the machine that
        // runs this.
        const QStringList lines = SearchReportText::lines(
            report, context,
            {{FirewallCheck::Finding::InputPolicyDrop, QStringLiteral("inet filter input")}});
        DlgSearchReport dialog(lines, StringTable::format(IDS_OFFER_NEW_ADDRESS, {2}));
        shoot(dialog, QStringLiteral("DlgSearchReport"));
        // Puts both units on the same PC address for the windows that follow, which use the same
        // table.
        context.DeviceTable[1].hostIpAddress = pc;
    }
    {
        // Fixed lines keep the picture the same on each run. They cover a write with old and new
        // values, an error, and a password change that is noted without its value.
        DlgJournal dialog(
            {QStringLiteral("2027-01-03T10:58:12+09:00 kenji 10.48.0.1 02:48:00:00:00:01 write "
                            "RESULT_OK (0): localPort 10001 -> 4001, baudRate 9600 -> 115200"),
             QStringLiteral("2027-01-03T11:02:40+09:00 kenji 10.48.0.1 02:48:00:00:00:02 "
                            "firmware RESULT_ERR_CONNECT (17)"),
             QStringLiteral("2027-01-03T11:05:03+09:00 kenji 10.48.0.1 02:48:00:00:00:01 set "
                            "RESULT_OK (0): searchPassword changed")});
        shoot(dialog, QStringLiteral("DlgJournal"));
    }
    {
        // The fleet window needs a main window to work with. This one is never shown, and it is
        // declared first so that it outlives the fleet window.
        NQ48ConfigToolDlg main(testContext(), app.windowTitle());
        FleetWindow window(main, testContext());
        window.table().setChecked(0, true);
        shoot(window, QStringLiteral("FleetWindow"));
        // The preview of a template that changes the local port of both units.
        QTemporaryDir folder;
        // The template starts as the first unit's own settings and then gets local port 4001, so
        // the port is the difference made on purpose.
        QJsonObject backup = BackupFile::content(testContext().DeviceTable[0].block, false);
        backup.insert(QStringLiteral("localPort"), 4001);
        const QString path = folder.filePath(QStringLiteral("template.json"));
        // write() returns an error text, and an empty one means that the file was written.
        if (!BackupFile::write(path, backup, false, nullptr).isEmpty())
            ++failures;
        seams.scriptFileDialogs();
        // The answer must be queued before OnTemplate(), which asks for a file: the scripted
        // dialog hands over this path at once instead of waiting for a user. Scripting is switched
        // off again right after.
        FileDialogService::queueAnswer(path);
        // The first row is still checked from the earlier picture, so now both units are chosen
        // and the preview covers both.
        window.table().setChecked(1, true);
        window.OnTemplate();
        seams.scriptFileDialogs(false);
        shoot(window, QStringLiteral("FleetWindow-preview"));
    }

    // A reference into the table, not a copy, so ReleaseDeviceTable() has to wait until the last
    // operation built from it is done.
    const DeviceEntry &unit = testContext().DeviceTable[0];
    // The password is "find" filled up with four spaces to the full eight characters.
    SearchOperation search("find    ");
    shootProgress(QStringLiteral("DlgProcess-search"), search, DlgProcess::Look::Busy,
                  IDS_SEARCHING, pleaseWait());
    WriteConfigOperation write(unit);
    shootProgress(QStringLiteral("DlgProcess-write"), write, DlgProcess::Look::Busy,
                  IDS_WRITING_CONFIG, pleaseWait());
    // 196608 divides evenly by 8, so FixtureExchanges reports exactly three eighths, 73728 bytes.
    FirmwareOperation transfer(unit, QByteArray(196608, char(0xA5)));
    shootProgress(QStringLiteral("DlgProcess-firmware"), transfer, DlgProcess::Look::Transfer,
                  IDS_WRITING_FIRMWARE,
                  StringTable::load(IDS_FIRMWARE_UPDATE_NOTE) + QStringLiteral("\n") +
                      StringTable::load(IDS_ESC_TO_ABORT));
    PinMonitorOperation monitor(unit);
    // The one progress dialog here with an empty message; its pin labels are filled by the report
    // from FixtureExchanges.
    shootProgress(QStringLiteral("DlgProcess-pinmonitor"), monitor, DlgProcess::Look::PinMonitor,
                  IDS_PIN_MONITOR, QString());
    FactoryResetOperation reset(unit.macAddress, &unit, false);
    shootProgress(QStringLiteral("DlgProcess-factoryreset"), reset, DlgProcess::Look::Busy,
                  IDS_FACTORY_RESETTING, pleaseWait());

    testContext().ReleaseDeviceTable();
    return failures == 0 ? 0 : 1;
}
