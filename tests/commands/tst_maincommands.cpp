/*
 * Runs the main window's commands (search, settings write, firmware update, factory reset and pin
 * monitor) from a button click or menu action to their visible results, with the exchanges, file
 * dialogs, message boxes and holds replaced by test seams. A typical test sets the fake exchange's
 * result, gets a device list by a search or by filling the table, registers a handler for each
 * dialog it expects, triggers the command and compares what was recorded. Handlers and queued
 * answers must be in place before the trigger, because the command runs its modal dialogs inside
 * that call. The context, the stored settings and the seams are shared by the tests, so init()
 * puts them back to a known start each time.
 */
#include "CommandTestSupport.h"
#include "GuiSeams.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/os/SystemError.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/HostInterfaces.h"
#include "core/protocol/PinMonitorOperation.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/protocol/WriteConfigOperation.h"
#include "core/settings/ToolSettings.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "gui/runner/DlgProcess.h"
#include "pages/DlgNetwork.h"
#include "pages/DlgSerial.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/controls/CMACAddrEdit.h"
#include "widgets/platform/FileDialogService.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/PasswordVaultMemory.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/FactoryResetTemplate.h"
#include "widgets/res/MainWindowTemplate.h"
#include "widgets/res/NetworkPageTemplate.h"
#include "widgets/res/PasswordTemplate.h"
#include "widgets/res/SerialPageTemplate.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#include <QTimer>

using namespace CommandTestSupport;
using Box = MessageBoxService::Request;

namespace {

// Handed to the seams in init() and then expected as the caption of the command boxes. The pin
// monitor's boxes are compared with programName() instead, and those of ShowWin32Error() with a
// fixed caption.
const QString kAppTitle = QStringLiteral("Pluvo NQ48 Configuration Tool");
const QString kSelectDevice =
    QStringLiteral("検索結果の中から設定するデバイスを選択してください。");
// Expected alone or as the first part of a longer text: the tests append the adapter sentence
// after a blank line, and the factory reset puts its own sentence in front.
const QString kNetworkProblem =
    QStringLiteral("ネットワークに接続できないか、通信で問題が発生しました。");
const QString kInvalidFirmware =
    QStringLiteral("選択したファイルは、正しいファームデーターではありません。");

// One adapter "lab0" at 192.0.2.5 and the same address in the address table.
class FixtureInterfaces : public HostInterfaceSource
{
public:
    bool addressTable(HostAddrTable &rows) override
    {
        HostAddrRow row;
        // Same address as lab0 in adapterList(). As a 32-bit number it is 0xC0000205, the value
        // that searchWithoutAHost() expects to be selected.
        row.address = Ipv4Address(192, 0, 2, 5);
        rows = {row};
        return true;
    }
    bool adapterList(AdapterList &adapters) override
    {
        AdapterRecord adapter;
        // The key that the HOST_ADAPTERNAME setting is matched against: tests write "lab0" for an
        // adapter that exists and "lab9" for one that has gone.
        adapter.adapterName = "lab0";
        adapter.description = "Lab adapter";
        adapter.type = AdapterRecord::TypeEthernet;
        adapter.ipAddress = Ipv4Address(192, 0, 2, 5);
        adapters = {adapter};
        return true;
    }
};

QTableWidget *deviceList(const NQ48ConfigToolDlg &window)
{
    return qobject_cast<QTableWidget *>(window.control(IDC_DEVICE_LIST));
}

// Tests use this field in two ways: to see which block the pages were loaded from, and to make an
// edit that the write command has to pick up.
QLineEdit *portField(const NQ48ConfigToolDlg &window)
{
    return qobject_cast<QLineEdit *>(window.networkPage()->controlWidget(IDC_NET_LOCAL_PORT));
}

// The click runs the whole command, nested dialogs included, before it returns, so results can be
// checked right after the call. A failed QVERIFY here leaves only this helper; the calling test
// goes on.
void clickButton(const NQ48ConfigToolDlg &window, int id)
{
    auto *button = qobject_cast<QPushButton *>(window.control(id));
    QVERIFY(button);
    // QPushButton::click() does nothing on a disabled button. Enabling it by force also lets a
    // test reach the command's own check for a selected device.
    button->setEnabled(true); // as the window's state would have it
    button->click();
}

// Zero-based; the serial page is tab 1 in writeRollsBackWhenAPageRefuses().
int currentTab(const NQ48ConfigToolDlg &window)
{
    return qobject_cast<QTabWidget *>(window.control(IDC_PAGE_TABS))->currentIndex();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a matching _data slot once per row.
// init() and cleanup() go around every row, so rows cannot build on each other.
class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    // The window title carries the version and the message title does not, so a box that took the
    // window's title by mistake would fail the caption checks.
    void initTestCase() { m_app.setTitles(kAppTitle, kAppTitle + QStringLiteral("  Ver 1.0.0")); }
    void init()
    {
        m_seams.setAppTitle(kAppTitle);
        // Replaced by a handler that does nothing, so the notice cannot add a dialog to the
        // sequences that the tests compare exactly.
        m_seams.setOldFirmwareNotice([](QWidget *, int) {});
        m_seams.setPasswordVault(&m_vault);
        m_seams.setHostInterfaces(&m_interfaces);
        m_seams.scriptMessageBoxes();
        m_seams.scriptFileDialogs();
        // Tests read the recorded values back through WaitService::takeHolds() and compare them as
        // a list, so a missing or a second hold fails as well as a wrong length.
        m_seams.recordHolds();
        TestSupport::clearSettings();
        // The stored keys and the copy of the settings in the context are separate, so both are
        // reset. Clearing just one would let values from an earlier test through.
        testContext().settings = ToolSettingValues{};
        testContext().ReleaseDeviceTable();
        testContext().SelectedHostIp = Ipv4Address();
    }
    // Qt Test calls this after a failed test too, so scripted answers and fakes do not stay
    // installed for the next one.
    void cleanup() { m_seams.reset(); }

    // --- the test driver ------------------------------------------------------------

    // A dialog that the test has no action for is closed at once and named, not left
    // to block the test until the suite's time-out.
    void unexpectedDialogFailsFast()
    {
        ModalDriver driver;
        QStringList unexpected;
        // The handler only notes the name. Closing the dialog is the driver's own work, which the
        // Rejected result below confirms.
        driver.onUnexpected = [&unexpected](const QString &name) { unexpected << name; };
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("DlgSurprise"));
        // If the driver did not step in, the dialog would be accepted after ten seconds, and the
        // comparison with Rejected would fail instead of the test hanging.
        QTimer::singleShot(10000, &dialog, &QDialog::accept); // without the driver: no end
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(unexpected, QStringList{QStringLiteral("DlgSurprise")});
        // An unexpected dialog is listed in seen as well, so tests that compare seen with an exact
        // list also catch dialogs they did not foresee.
        QCOMPARE(driver.seen, QStringList{QStringLiteral("DlgSurprise")});
    }

    // --- search ---------------------------------------------------------------------

    void searchListsTheDevicesAndSelectsTheFirst()
    {
        FakeExchanges fake(m_seams);
        // Number of devices the fake search reports. Their MAC addresses count up from
        // 00:80:4C:00:00:01, as the check of the third row below shows.
        fake.found = 3;
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QStringLiteral("abc")));
        // The fake is released from within the progress dialog's handler, so the dialog is already
        // open when the exchange gets its go-ahead.
        driver.on(QStringLiteral("DlgProcess"), [&fake](QDialog *) { fake.release(); });
        clickButton(window, IDC_SEARCH);

        QCOMPARE(driver.seen,
                 (QStringList{QStringLiteral("DlgPassword"), QStringLiteral("DlgProcess")}));
        const ProcessRun &run = driver.runs.at(0);
        // The commands share one process dialog and differ in the operation they give it. as<>()
        // yields null for another kind, so the check below proves that it was a search.
        const auto *searchRun = run.as<SearchOperation>();
        QVERIFY(searchRun);
        QCOMPARE(run.title, QStringLiteral("NQ48の検索中   "));
        QCOMPARE(run.message, QStringLiteral("しばらくお待ちください...\n\n（[ESC]キーを押すと"
                                             "処理を中断します）"));
        // The password travels padded with blanks to eight bytes: "abc" is followed by five
        // blanks.
        QCOMPARE(passwordOf(run), QByteArray("abc     "));
        // A search is not aimed at a listed device, so the run has no unit. With the filter off,
        // the one-device flag is 0 and the target MAC is all zeros.
        QVERIFY(!run.unit());
        QCOMPARE(int(searchRun->oneDevice()), 0);
        QCOMPARE(searchRun->target().toString(), QStringLiteral("00:00:00:00:00:00"));

        auto *list = deviceList(window);
        QVERIFY(list->isEnabled());
        QCOMPARE(list->rowCount(), 3);
        // Rows count from 0 but the first column shows numbers from 1, so row 2 reads "3" and
        // holds the device whose MAC ends in 03.
        QCOMPARE(list->item(2, 0)->text(), QStringLiteral("3"));
        QCOMPARE(list->item(2, 1)->text(), QStringLiteral("00:80:4C:00:00:03"));
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(list->selectionModel()->selectedRows().first().row(), 0);
        // No row was clicked: the search itself selects the first device, and the port field shows
        // that the pages were loaded along with it.
        QCOMPARE(window.selected(), 0);
        QCOMPARE(portField(window)->text(), QStringLiteral("10001"));
        QVERIFY(window.control(IDC_FIRMWARE_UPDATE)->isEnabled());
        // Kept in the padded form, which is what a reused password is sent as in
        // reuseOfTheLastPassword().
        QCOMPARE(window.commands().lastPassword(), QByteArray("abc     "));
        QVERIFY(MessageBoxService::takeShown().isEmpty());
        // The wait cursor must be gone once the command has returned; one left on would stay over
        // the whole application.
        QVERIFY(!WaitService::isWaitCursorShown());
    }

    // The filter typed in the password dialog goes two ways: into the operation as its target, and
    // into the stored settings, where a later password dialog finds it.
    void searchWithTheMacFilterStoresIt()
    {
        FakeExchanges fake(m_seams);
        fake.found = 1;
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"),
                  answerPassword(QString(), true, true, QStringLiteral("02:48:0A:0B:0C:0D")));
        driver.on(QStringLiteral("DlgProcess"), [&fake](QDialog *) { fake.release(); });
        clickButton(window, IDC_SEARCH);

        QCOMPARE(driver.runs.size(), 1);
        // An empty password is padded like any other and goes out as eight blanks, not as an empty
        // array.
        QCOMPARE(passwordOf(driver.runs[0]), QByteArray("        "));
        QCOMPARE(int(driver.runs[0].as<SearchOperation>()->oneDevice()), 1);
        QCOMPARE(driver.runs[0].as<SearchOperation>()->target().toString(),
                 QStringLiteral("02:48:0A:0B:0C:0D"));
        QCOMPARE(SettingKey::OneDevice.read(), 1);
        QCOMPARE(SettingKey::SearchMacFlag.read(), 1);
        // Stored without the colons: 02:48:0A:0B:0C:0D becomes 02480A0B0C0D, the 12-digit form
        // that passwordDialogMac() shows being read back.
        QCOMPARE(SettingKey::SearchMacAdrs.readText(), QStringLiteral("02480A0B0C0D"));
    }

    // Only a password that found devices is reused, and only once per arming.
    void reuseOfTheLastPassword()
    {
        FakeExchanges fake(m_seams);
        fake.found = 1;
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        window.commands().setReusePassword(true); // armed without a password: the dialog asks
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QStringLiteral("pw1")));
        driver.on(QStringLiteral("DlgProcess"), [&fake](QDialog *) { fake.release(); });
        clickButton(window, IDC_SEARCH);
        // Still armed, because this password came from the dialog and the arming was therefore not
        // used up.
        QVERIFY(window.commands().reusePassword());
        QCOMPARE(window.commands().lastPassword(), QByteArray("pw1     "));

        fake.found = 0;
        // The second search goes straight to the process dialog: it is armed and now has a
        // password from the first one. That is why DlgPassword appears once in the sequence below,
        // and DlgProcess twice.
        clickButton(window, IDC_SEARCH);
        QCOMPARE(driver.seen,
                 (QStringList{QStringLiteral("DlgPassword"), QStringLiteral("DlgProcess"),
                              QStringLiteral("DlgProcess")}));
        // runs holds one entry for each process dialog, not for each dialog seen, so index 1 is
        // the second search.
        QCOMPARE(passwordOf(driver.runs.at(1)), QByteArray("pw1     "));
        // Using the password takes the arming away, even though this search found nothing.
        QVERIFY(!window.commands().reusePassword());
        // Found nothing with the reused password: it stays for the next reuse.
        QCOMPARE(window.commands().lastPassword(), QByteArray("pw1     "));
    }

    // The dialog starts with the selected device's MAC, else a stored 12-digit one.
    void passwordDialogMac_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("shown");
        QTest::newRow("12 digits") << "0A0B0C0D0E0F" << false << "0A:0B:0C:0D:0E:0F";
        QTest::newRow("blanks around") << "  0A0B0C0D0E0F " << false << "0A:0B:0C:0D:0E:0F";
        // After trimming, the stored text must have exactly 12 digits. One too few or one too many
        // is not cut or filled up: the dialog starts with zeros instead.
        QTest::newRow("11 digits") << "0A0B0C0D0E0" << false << "00:00:00:00:00:00";
        QTest::newRow("13 digits") << "0A0B0C0D0E0F1" << false << "00:00:00:00:00:00";
        // Each pair of digits is read on its own and reading stops at the first non-hex character,
        // so "0G" gives 00 while the five pairs after it keep their values.
        QTest::newRow("non-hex stops") << "0G0B0C0D0E0F" << false << "00:0B:0C:0D:0E:0F";
        // The stored MAC in this row is valid too, which shows that the selection takes precedence
        // and is not merely a fallback.
        QTest::newRow("selected device") << "0A0B0C0D0E0F" << true << "00:80:4C:00:00:01";
    }
    void passwordDialogMac()
    {
        QFETCH(QString, stored);
        QFETCH(bool, selected);
        QFETCH(QString, shown);
        SettingKey::SearchMacFlag.write(1);
        SettingKey::OneDevice.write(1);
        SettingKey::SearchMacAdrs.writeText(stored);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        if (selected) {
            // Stands in for a finished search: the table is filled directly, then the window is
            // switched to the listed state and a row is selected, all without an exchange.
            fillTable(2);
            window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
            window.SelectRow(0);
        }
        QString seenMac;
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), [&seenMac](QDialog *dialog) {
            // Read before the dialog is rejected, while its controls certainly still exist.
            // Rejecting ends the command before an exchange, so this test has no FakeExchanges.
            seenMac = DialogBuilder::find<CMACAddrEdit>(dialog, IDC_PWD_MAC)->text();
            dialog->reject();
        });
        clickButton(window, IDC_SEARCH);
        QCOMPARE(seenMac, shown);
        // Cancelled: the list and the table stay as they were.
        QCOMPARE(deviceList(window)->rowCount(), selected ? 2 : 0);
        QCOMPARE(testContext().DeviceCount, selected ? 2 : 0);
        // The password counts as remembered only after a search, so cancelling the dialog leaves
        // it empty.
        QVERIFY(window.commands().lastPassword().isEmpty());
    }

    void searchOutcomes_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("found");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        // An exchange that went well but found no device is a warning with its own text. The two
        // failures below share the network text and the error icon, so the user cannot tell them
        // apart.
        QTest::newRow("nothing found")
            << int(RESULT_OK) << 0 << QStringLiteral("デバイスは見つかりません。")
            << int(QMessageBox::Warning);
        QTest::newRow("socket error")
            << int(RESULT_ERR_SOCKET) << 0 << kNetworkProblem << int(QMessageBox::Critical);
        QTest::newRow("worker not started")
            << int(RESULT_FAILED) << 0 << kNetworkProblem << int(QMessageBox::Critical);
    }
    // Starts from a window that already lists two devices and remembers a password, so the checks
    // prove that an unsuccessful search clears the earlier result and does not leave stale rows
    // behind.
    void searchOutcomes()
    {
        QFETCH(int, result);
        QFETCH(int, found);
        QFETCH(QString, text);
        QFETCH(int, icon);
        FakeExchanges fake(m_seams);
        fake.result = result;
        fake.found = found;
        fillTable(2);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        window.SelectRow(0);
        // Only has to be something other than empty: it must be gone afterwards, and so must the
        // "pw" typed in the dialog.
        window.commands().setLastPassword("previous");
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QStringLiteral("pw")));
        driver.on(QStringLiteral("DlgProcess"), [&fake](QDialog *) { fake.release(); });
        clickButton(window, IDC_SEARCH);

        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].caption, kAppTitle);
        QCOMPARE(shown[0].text, text);
        QCOMPARE(int(shown[0].icon), icon);
        // The two rows listed before the search are gone in each case, and the write button goes
        // with them.
        QCOMPARE(deviceList(window)->rowCount(), 0);
        QVERIFY(!deviceList(window)->isEnabled());
        QVERIFY(!window.control(IDC_WRITE_SETTINGS)->isEnabled());
        // Found nothing: the firmware button goes; a failure leaves it as it was.
        QCOMPARE(window.control(IDC_FIRMWARE_UPDATE)->isEnabled(), result != RESULT_OK);
        // A typed password that finds nothing is forgotten. A reused one is kept in the same
        // situation, as reuseOfTheLastPassword() shows.
        QVERIFY(window.commands().lastPassword().isEmpty());
    }

    // The adapter of the tool settings decides; its description names it in the text.
    void searchWithoutAHost_data()
    {
        // The first two rows name no existing adapter and end before an exchange. The third names
        // lab0, so the exchange starts and it is the fake that reports the missing host.
        QTest::addColumn<QString>("adapter");
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("searched");
        QTest::addColumn<QString>("text");
        QTest::newRow("no adapter named")
            << ""
            << "Lab adapter" << false
            << kNetworkProblem + QStringLiteral("\n\nネットワークアダプタ：［Lab adapter］は"
                                                "有効ではないか、切断状態の可能性があります。");
        // With no description the whole adapter sentence is left out, not shown with empty
        // brackets.
        QTest::newRow("adapter gone, no description") << "lab9"
                                                      << "" << false << kNetworkProblem;
        QTest::newRow("address not the PC's")
            << "lab0"
            << " Lab adapter " << true
            << kNetworkProblem + QStringLiteral("\n\nネットワークアダプタ：［Lab adapter］（IPアド"
                                                "レス：192.0.2.5）は有効ではありません。");
    }
    void searchWithoutAHost()
    {
        QFETCH(QString, adapter);
        QFETCH(QString, description);
        QFETCH(bool, searched);
        QFETCH(QString, text);
        FakeExchanges fake(m_seams);
        fake.result = RESULT_NO_HOST;
        // Turns off scanning on all hosts, so that the adapter named in the settings is the one
        // that counts.
        SettingKey::ALL_HOST_SCAN.write(0);
        SettingKey::HOST_ADAPTERNAME.writeText(adapter);
        // Deliberately differs from lab0's current address, so the test can tell which of the two
        // the command uses.
        SettingKey::HOST_IP.writeText(QStringLiteral("192.0.2.99"));
        SettingKey::HOST_DESC.writeText(description);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QStringLiteral("pw")));
        driver.on(QStringLiteral("DlgProcess"), [&fake](QDialog *) { fake.release(); });
        clickButton(window, IDC_SEARCH);

        // Zero calls means the command gave up before starting an exchange; one means it got past
        // the adapter check.
        QCOMPARE(fake.calls.load(), searched ? 1 : 0);
        if (searched)
            QCOMPARE(testContext().SelectedHostIp.load().toUInt32(), 0xC0000205u);
        QCOMPARE(testContext().settings.ALL_HOST_SCAN, 0);
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, text);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
    }

    // --- settings write -------------------------------------------------------------

    void commandsNeedASelectedDevice_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("settings write") << int(IDC_WRITE_SETTINGS);
        QTest::newRow("firmware update") << int(IDC_FIRMWARE_UPDATE);
    }
    void commandsNeedASelectedDevice()
    {
        QFETCH(int, button);
        FakeExchanges fake(m_seams);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        // clickButton() enables the button first, so what is tested is the check inside the
        // command and not the disabled state of the button.
        clickButton(window, button);
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, kSelectDevice);
        QCOMPARE(shown[0].caption, kAppTitle);
        QCOMPARE(shown[0].icon, QMessageBox::Information);
        // The device check has to come before the file dialog; otherwise the user would pick a
        // firmware file only to be turned away.
        QVERIFY(FileDialogService::takeShown().isEmpty());
        QCOMPARE(fake.calls.load(), 0);
    }

    // The port is valid but the serial page refuses, so the write must leave the block byte for
    // byte as it was. A half-applied block would mix new network settings with old serial ones.
    // The typed port stays in its field, so the user need not enter it again.
    void writeRollsBackWhenAPageRefuses()
    {
        FakeExchanges fake(m_seams);
        fillTable(1);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        window.SelectRow(0);
        // A copy by value: QByteArray shares its data until one side is changed, so this keeps the
        // old bytes even if the block is written to later.
        const QByteArray before = testContext().DeviceTable[0].block.bytes();
        // Port 81 would be accepted, so the only reason to refuse comes from the serial page
        // values set below.
        portField(window)->setText(QStringLiteral("81"));
        // Whichever of these the operation mode leaves enabled refuses.
        qobject_cast<QLineEdit *>(window.serialPage()->controlWidget(IDC_SER_TIME))
            ->setText(QStringLiteral("99999"));
        qobject_cast<QLineEdit *>(window.serialPage()->controlWidget(IDC_SER_SIZE))
            ->setText(QStringLiteral("999"));
        qobject_cast<QLineEdit *>(window.serialPage()->controlWidget(IDC_SER_CHARACTER))
            ->setText(QStringLiteral("ZZ"));
        clickButton(window, IDC_WRITE_SETTINGS);

        QCOMPARE(fake.calls.load(), 0);
        QCOMPARE(testContext().DeviceTable[0].block.bytes(), before);
        // The page that refused is brought to the front, so its message and the field it concerns
        // are seen together.
        QCOMPARE(currentTab(window), 1);
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1); // the serial page's own message
        QCOMPARE(portField(window)->text(), QStringLiteral("81"));
    }

    void writeOutcomes_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("hold");
        // Success is held for 500 and the other outcomes for 1000, so a message about a problem
        // stays longer.
        QTest::newRow("written") << int(RESULT_OK)
                                 << QStringLiteral("設定情報を NQ48に書き込みました。")
                                 << int(QMessageBox::Information) << 500;
        QTest::newRow("aborted") << int(RESULT_ABORTED) << QStringLiteral("処理を中断しました。")
                                 << int(QMessageBox::Warning) << 1000;
        QTest::newRow("no reply") << int(RESULT_NO_REPLY)
                                  << QStringLiteral("デバイスからの応答が確認できません。")
                                  << int(QMessageBox::Warning) << 1000;
        // The cause follows the general sentence after a blank line, whereas the aborted and
        // no-reply rows consist of a single sentence.
        QTest::newRow("send error") << int(RESULT_ERR_SEND)
                                    << QStringLiteral("設定情報の送信に失敗しました。\n\nコマンド"
                                                      "の送信に失敗しました。")
                                    << int(QMessageBox::Warning) << 1000;
    }
    void writeOutcomes()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        QFETCH(int, icon);
        QFETCH(int, hold);
        FakeExchanges fake(m_seams);
        fake.result = result;
        SettingKey::USE_BC_CFG.write(0);
        fillTable(2);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        // The second device is used on purpose: a command that always took the first table entry
        // would pass with row 0.
        window.SelectRow(1);
        // Read as hexadecimal: 5 * 16 + 1 = 81, so the field shows "81" after the reload. This is
        // checked for each outcome, which means that the edit stays in the block even when the
        // write failed or was aborted.
        portField(window)->setText(QStringLiteral("0x51"));
        ModalDriver driver;
        driver.on(QStringLiteral("DlgProcess"), [&fake](QDialog *) { fake.release(); });
        clickButton(window, IDC_WRITE_SETTINGS);

        QCOMPARE(testContext().settings.USE_BC_CFG, 0);
        QCOMPARE(driver.runs.size(), 1);
        QVERIFY(driver.runs[0].as<WriteConfigOperation>());
        QCOMPARE(driver.runs[0].title, QStringLiteral("設定情報をデバイスに書き込み中"));
        // The unit must match the selected table entry, index 1. The write run carries no
        // password, unlike a search.
        QVERIFY(sameUnit(driver.runs[0].unit(), testContext().DeviceTable[1]));
        QVERIFY(passwordOf(driver.runs[0]).isEmpty());
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, text);
        QCOMPARE(int(shown[0].icon), icon);
        QCOMPARE(shown[0].caption, kAppTitle);
        QCOMPARE(WaitService::takeHolds(), QList<int>{hold});
        // Reloaded from the block, which keeps the edit.
        QCOMPARE(portField(window)->text(), QStringLiteral("81"));
    }

    // --- firmware update ------------------------------------------------------------

    void firmwareFileChecks_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("accepted");
        // A file must start with "NQ48" in capitals and have at least one byte after it. Four
        // bytes of magic leave an empty image and are refused; the five bytes of the one-byte row
        // are enough.
        QTest::newRow("magic only") << QByteArray("NQ48") << false;
        QTest::newRow("lower-case magic") << QByteArray("nq48xyz") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("one-byte image") << QByteArray("NQ48\x7f") << true;
        QTest::newRow("any name, longer") << QByteArray("NQ48abcdefgh") << true;
    }
    void firmwareFileChecks()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, accepted);
        FakeExchanges fake(m_seams);
        fillTable(1);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        window.SelectRow(0);
        QTemporaryDir folder;
        // The name does not fit the nq48_*.bin filter on purpose: only the contents decide whether
        // the file is accepted.
        const QString path = folder.filePath(QStringLiteral("image.dat"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        FileDialogService::queueAnswer(path);
        // Stops an accepted file at the question, so nothing is sent. A refused file does not get
        // as far as the question, which is why exactly one box is expected either way.
        MessageBoxService::queueAnswer(QMessageBox::No);
        clickButton(window, IDC_FIRMWARE_UPDATE);

        const QList<FileDialogService::Request> dialogs = FileDialogService::takeShown();
        QCOMPARE(dialogs.size(), 1);
        QCOMPARE(dialogs[0].title,
                 QStringLiteral("NQ48 に書き込むファームファイルを選択してください。"));
        QCOMPARE(dialogs[0].filter, QStringLiteral("NQ48 firm data file (nq48_*.bin)"));
        // The wildcard itself is offered as the file name, so the dialog starts out narrowed to
        // firmware files.
        QCOMPARE(dialogs[0].fileName, QStringLiteral("nq48_*.bin"));
        QCOMPARE(dialogs[0].directory, QStringLiteral("."));
        QCOMPARE(dialogs[0].defaultSuffix, QStringLiteral("bin"));
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        if (accepted) {
            QCOMPARE(shown[0].icon, QMessageBox::Question);
            QCOMPARE(shown[0].text,
                     QStringLiteral("ファームウェアのアップデートを行います。\n\nMACアドレス "
                                    "[00:80:4C:00:00:01]\n\n．．．よろしいですか？"));
        } else {
            QCOMPARE(shown[0].text, kInvalidFirmware);
            QCOMPARE(shown[0].icon, QMessageBox::Critical);
        }
        // No to the question, or a refused file: nothing sent, no search, buffer freed.
        QCOMPARE(fake.calls.load(), 0);
        // The image buffer must not outlive the command, whichever way it ended.
        QVERIFY(window.commands().firmwareImage().isNull());
        QCOMPARE(window.commands().firmwareFileSize(), 0);
        QCOMPARE(window.selected(), 0);
    }

    // The announcement carries the block as the pages show it, unprintable text bytes as
    // blanks, while the table keeps the device's own bytes.
    void firmwareAnnouncesTheBlockAsShown()
    {
        FakeExchanges fake(m_seams);
        fake.found = 2;
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QStringLiteral("secret")));
        driver.on(QStringLiteral("DlgProcess"), [&fake](QDialog *) { fake.release(); });
        clickButton(window, IDC_SEARCH);
        DeviceInfoBlock &block = testContext().DeviceTable[1].block;
        // Changed through bytes(), so the table entry itself is edited. The literal is split
        // because a \x escape takes every hex digit that follows: "\x01c" would be the single byte
        // 0x1C, not 0x01 and the letter c.
        block.bytes().replace(DeviceInfoBlock::domainName.offset, 4,
                              "ab\x01"
                              "c");
        // The search selected row 0, so selecting row 1 now loads the pages from the altered
        // block. The edit above has to come first, or the pages would show the old text.
        window.SelectRow(1);
        // Empties the record of boxes, so nothing from the search is left in it when the firmware
        // command starts.
        MessageBoxService::takeShown();
        const QByteArray own = block.bytes();

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("nq48_new.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("NQ48\x01\x02\x03");
        file.close();
        FileDialogService::queueAnswer(path);
        MessageBoxService::queueAnswer(QMessageBox::Yes);
        MessageBoxService::queueAnswer(QMessageBox::Ok);
        // Only the search has run so far, so the firmware transfer will be index 1.
        QCOMPARE(driver.runs.size(), 1);
        clickButton(window, IDC_FIRMWARE_UPDATE);

        QVERIFY(driver.runs.size() >= 2);
        const DeviceEntry *announced = driver.runs.at(1).unit();
        QVERIFY(announced);
        const QByteArray sent = announced->block.bytes();
        QCOMPARE(sent.mid(DeviceInfoBlock::domainName.offset, 4), QByteArray("ab c"));
        // Built from the table's own bytes with just this one text field normalized. The
        // comparison over the full block size therefore also proves that no other byte differs in
        // what is announced.
        DeviceInfoBlock expected(own);
        expected.normalizeText(DeviceInfoBlock::domainName);
        QCOMPARE(sent.mid(0, DeviceInfoBlock::Size),
                 expected.bytes().mid(0, DeviceInfoBlock::Size));
        // These bytes were read after the row was selected, so the 0x01 still being there shows
        // that loading the pages does not write the cleaned text back to the table.
        QCOMPARE(own.mid(DeviceInfoBlock::domainName.offset, 4), QByteArray("ab\x01"
                                                                            "c"));
    }

    void firmwareSendsTheImageAndSearchesAgain_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("oneDevice");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("hold");
        // Whatever the transfer's result, the command goes on to search again, so each row expects
        // the same sequence of dialogs.
        QTest::newRow("done") << int(RESULT_OK) << 0
                              << QStringLiteral("ファームのアップデートが完了しました。") << 500;
        QTest::newRow("done, one device")
            << int(RESULT_OK) << 1 << QStringLiteral("ファームのアップデートが完了しました。")
            << 500;
        QTest::newRow("aborted") << int(RESULT_ABORTED) << 0
                                 << QStringLiteral("ファームウェアの書き込みを中断しました。")
                                 << 1000;
        // A failed connection names the cause on a second line, whereas the send error stops after
        // the first sentence.
        QTest::newRow("no connection")
            << int(RESULT_ERR_CONNECT) << 0
            << QStringLiteral("ファームのアップデート中に問題が発生しました。\nデバイスに接続で"
                              "きません。")
            << 1000;
        QTest::newRow("send error") << int(RESULT_ERR_SEND) << 0
                                    << QStringLiteral("ファームのアップデート中に問題が発生しまし"
                                                      "た。")
                                    << 1000;
    }
    void firmwareSendsTheImageAndSearchesAgain()
    {
        QFETCH(int, result);
        QFETCH(int, oneDevice);
        QFETCH(QString, text);
        QFETCH(int, hold);
        FakeExchanges fake(m_seams);
        fake.found = 2;
        SettingKey::OneDevice.write(oneDevice);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"),
                  answerPassword(QStringLiteral("secret"), oneDevice == 1));
        // Serves the three process dialogs of the test. Only the transfer gets the row's result,
        // since both searches have to succeed. The result is set before release(), so the exchange
        // cannot finish with the value left from the previous run.
        driver.on(QStringLiteral("DlgProcess"), [&fake, result](QDialog *dialog) {
            // The dialog looks the same for each command, so the type of its operation is what
            // tells a transfer from a search.
            const bool transfer =
                dynamic_cast<FirmwareOperation *>(&qobject_cast<DlgProcess *>(dialog)->operation());
            fake.result = transfer ? result : int(RESULT_OK);
            fake.release();
        });
        clickButton(window, IDC_SEARCH);
        window.SelectRow(1);
        // Empties the record, so that the two boxes counted below belong to the firmware command
        // alone.
        MessageBoxService::takeShown();

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("nq48_new.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Four bytes of magic and three of image. Only the last three may reach the device, as the
        // check of image() shows.
        file.write("NQ48\x01\x02\x03");
        file.close();
        FileDialogService::queueAnswer(path);
        MessageBoxService::queueAnswer(QMessageBox::Yes);
        clickButton(window, IDC_FIRMWARE_UPDATE);

        // The password dialog only for the first search: the second reuses the password.
        QCOMPARE(driver.seen,
                 (QStringList{QStringLiteral("DlgPassword"), QStringLiteral("DlgProcess"),
                              QStringLiteral("DlgProcess"), QStringLiteral("DlgProcess")}));
        const ProcessRun &transfer = driver.runs.at(1);
        QVERIFY(transfer.as<FirmwareOperation>());
        QCOMPARE(transfer.title, QStringLiteral("ファームの書き込み中"));
        QCOMPARE(transfer.message,
                 QStringLiteral("ファームの更新は数分かかります。\n更新中はLANケーブルとACアダプ"
                                "ター(使用の場合)を\n接続したままにしてください。\n（[ESC]キーを"
                                "押すと処理を中断します）"));
        QCOMPARE(transfer.as<FirmwareOperation>()->image(), QByteArray("\x01\x02\x03"));
        QVERIFY(sameUnit(transfer.unit(), testContext().DeviceTable[1]));
        const ProcessRun &search = driver.runs.at(2);
        QVERIFY(search.as<SearchOperation>());
        // The reused password in its padded form, "secret" and two blanks.
        QCOMPARE(passwordOf(search), QByteArray("secret  "));
        QCOMPARE(int(search.as<SearchOperation>()->oneDevice()), oneDevice);
        // With the one-device option on, the second search is aimed at the device just updated,
        // whose MAC ends in 02; otherwise the target is zeros. The MAC is remembered in both
        // cases, as the next check shows.
        QCOMPARE(search.as<SearchOperation>()->target().toString(),
                 oneDevice ? QStringLiteral("00:80:4C:00:00:02")
                           : QStringLiteral("00:00:00:00:00:00"));
        QCOMPARE(macText(window.commands().lastMac()), QStringLiteral("00:80:4C:00:00:02"));

        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 2); // the question, then the outcome
        QCOMPARE(shown[1].text, text);
        QCOMPARE(shown[1].icon,
                 result == RESULT_OK ? QMessageBox::Information : QMessageBox::Warning);
        QCOMPARE(WaitService::takeHolds(), QList<int>{hold});
        // The reuse of the password and of the MAC is armed for the follow-up search alone. If it
        // stayed on, the user's next search would skip the password dialog.
        QVERIFY(!window.commands().reusePassword());
        QVERIFY(!window.commands().searchLastMac());
        QVERIFY(window.commands().firmwareImage().isNull());
        // The updated device was row 1, but the new search selects the first row again, like any
        // other search.
        QCOMPARE(window.selected(), 0);
        QCOMPARE(deviceList(window)->rowCount(), 2);
    }

    // Outside scripted mode the file dialog shows what it was asked for.
    void fileDialogShowsTheRequest()
    {
        if (TestSupport::underWine())
            QSKIP("Qt opens the native file dialog on Windows; under Wine it did not report the "
                  "rejected dialog as a cancel: to be tried on Windows");
        // init() has switched the scripted answers on, so they are turned off here to get a real
        // dialog.
        m_seams.scriptFileDialogs(false);
        QString title;
        QStringList filters;
        // Must be armed before getOpenFileName(), which blocks in its own event loop; the timer
        // fires inside that loop and finds the dialog as the active modal widget. The references
        // it captures stay valid, because this function is still waiting.
        QTimer::singleShot(50, this, [&] {
            if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                title = dialog->windowTitle();
                filters = dialog->nameFilters();
                dialog->reject();
            }
        });
        const QString path = FileDialogService::getOpenFileName(
            nullptr, {QStringLiteral("title"), QStringLiteral("."), QStringLiteral("nq48_*.bin"),
                      QStringLiteral("NQ48 firm data file (nq48_*.bin)"), QStringLiteral("bin")});
        // A cancelled dialog is reported as an empty path.
        QVERIFY(path.isEmpty());
        QCOMPARE(title, QStringLiteral("title"));
        QCOMPARE(filters, QStringList{QStringLiteral("NQ48 firm data file (nq48_*.bin)")});
    }

    void firmwareFileThatCannotBeOpened()
    {
        FakeExchanges fake(m_seams);
        fillTable(1);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        window.SelectRow(0);
        QTemporaryDir folder;
        const QString missing = folder.filePath(QStringLiteral("nq48_gone.bin"));
        FileDialogService::queueAnswer(missing);
        FileDialogService::queueAnswer(folder.path()); // a folder: not a file to read
        // The queued answers are used up in order: the first click gets the missing file, the
        // second the folder.
        for (int i = 0; i < 2; ++i)
            clickButton(window, IDC_FIRMWARE_UPDATE);

        const QList<Box> shown = MessageBoxService::takeShown();
        // Three boxes for the missing file (not found, the system's text, the load error) and two
        // for the folder, which does exist and so skips the first one.
        QCOMPARE(shown.size(), 5);
        QCOMPARE(shown[0].text, QStringLiteral("File %1 not found! \n").arg(missing));
        QCOMPARE(shown[0].icon, QMessageBox::NoIcon);
        QCOMPARE(shown[0].caption, kAppTitle);
        QCOMPARE(shown[1].caption, QStringLiteral("ErrorInfomation"));
        QCOMPARE(shown[1].icon, QMessageBox::Information);
        // The system's own texts: errno on POSIX, ERROR_FILE_NOT_FOUND and, for a folder,
        // ERROR_ACCESS_DENIED on Windows.
#ifdef Q_OS_WIN
        const quint32 folderError = 5;
#else
        const quint32 folderError = EISDIR;
#endif
        // The number 2 holds on both platforms: it is ENOENT on POSIX and ERROR_FILE_NOT_FOUND on
        // Windows.
        QCOMPARE(shown[1].text,
                 SystemError::messageText(2) + QStringLiteral("\n Win32 ErrorCode : 2"));
        QCOMPARE(shown[2].text,
                 QStringLiteral(" IDS_FILE_LOAD_ERROR  %1\n\n\n  (m_cause=2)").arg(missing));
        QCOMPARE(shown[2].icon, QMessageBox::Critical);
        QCOMPARE(shown[3].text, SystemError::messageText(folderError) +
                                    QStringLiteral("\n Win32 ErrorCode : %1").arg(folderError));
        // m_cause is 5 on both platforms, unlike the system code in the box before it, which
        // depends on the platform.
        QCOMPARE(shown[4].text,
                 QStringLiteral(" IDS_FILE_LOAD_ERROR  %1\n\n\n  (m_cause=5)").arg(folder.path()));
        QCOMPARE(fake.calls.load(), 0);
    }

#ifdef Q_OS_UNIX
    // A named pipe chosen as the file neither holds the command nor passes as firmware.
    void firmwareFromANamedPipe()
    {
        FakeExchanges fake(m_seams);
        fillTable(1);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        window.SelectRow(0);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("nq48_pipe.bin"));
        // No process ever writes to this pipe. An ordinary blocking open for reading would wait
        // for a writer, so the command has to turn the file away without waiting on it.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        FileDialogService::queueAnswer(path);
        clickButton(window, IDC_FIRMWARE_UPDATE);
        const QList<Box> shown = MessageBoxService::takeShown();
        // A single box: neither the question nor the system error texts of the cannot-be-opened
        // case may appear.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, kInvalidFirmware);
        QCOMPARE(fake.calls.load(), 0);
    }
#endif

    // A file that reads shorter than its size (as /sys files do) never reaches the
    // device with zeros in place of the missing bytes.
    void firmwareFileReadShort()
    {
        const QString path = QStringLiteral("/sys/class/net/lo/address");
        QFileInfo info(path);
        // The loopback address is 17 characters and a newline, 18 bytes in all. A reported size
        // above 18 therefore means that reading ends before the size is reached, which is the
        // condition this test needs.
        if (!info.exists() || info.size() <= 18)
            QSKIP("needs a sysfs file whose size exceeds its contents");
        FakeExchanges fake(m_seams);
        fillTable(1);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        window.SelectRow(0);
        FileDialogService::queueAnswer(path);
        clickButton(window, IDC_FIRMWARE_UPDATE);

        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        // The contents do not start with "NQ48" either, yet the text carries the extra sentence
        // about reading to the end, so the short read is what gets reported.
        QCOMPARE(shown[0].text,
                 kInvalidFirmware + QStringLiteral("\n\nファイルを最後まで読み込めませんでした。"));
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(fake.calls.load(), 0);
        QVERIFY(window.commands().firmwareImage().isNull());
        QCOMPARE(window.commands().firmwareFileSize(), 0);
    }

    // A file whose size does not fit the signed 32-bit count is refused before anything
    // is allocated or sent.
    void firmwareFileTooLarge()
    {
        FakeExchanges fake(m_seams);
        fillTable(1);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        window.SelectRow(0);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("nq48_huge.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A valid magic, so that the size is the only thing wrong with the file.
        file.write("NQ48");
        // 1 << 31 is 2147483648, one more than the largest signed 32-bit value, and so the
        // smallest size that has to be refused. The shift is done in 64 bits because it would
        // overflow an int.
        QVERIFY(file.resize(qint64(1) << 31)); // sparse: no disk space used
        file.close();
        FileDialogService::queueAnswer(path);
        clickButton(window, IDC_FIRMWARE_UPDATE);

        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, kInvalidFirmware + QStringLiteral("\n\nファイルが大きすぎます"
                                                                  "（2147483648 バイト）。"));
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(fake.calls.load(), 0);
        QVERIFY(window.commands().firmwareImage().isNull());
    }

    void win32ErrorTexts_data()
    {
        QTest::addColumn<quint32>("code");
        QTest::addColumn<QString>("text");
#ifdef Q_OS_WIN
        // ERROR_SEM_TIMEOUT and ERROR_ACCESS_DENIED, with the system's own text.
        QTest::newRow("time-out") << quint32(121)
                                  << QStringLiteral("Time out  occured\n Win32 ErrorCode : 121");
        QTest::newRow("known") << quint32(5)
                               << SystemError::messageText(5) +
                                      QStringLiteral("\n Win32 ErrorCode : 5");
#else
        // The time-out has a fixed text of its own and does not use the system's. The numbers 110
        // and 13 are the usual Linux values of ETIMEDOUT and EACCES.
        QTest::newRow("time-out") << quint32(ETIMEDOUT)
                                  << QStringLiteral("Time out  occured\n Win32 ErrorCode : 110");
        QTest::newRow("known") << quint32(EACCES)
                               << QStringLiteral("Permission denied\n Win32 ErrorCode : 13");
#endif
        // A code without a system text gets a different layout: a single line with the number
        // after a full-width colon.
        QTest::newRow("unknown") << quint32(99999) << QStringLiteral(" Win32  ErrorCode：99999");
    }
    void win32ErrorTexts()
    {
        QFETCH(quint32, code);
        QFETCH(QString, text);
        // Called without a window, since it needs nothing but the code; the result is read from
        // the recorded box.
        MainCommands::ShowWin32Error(code);
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, text);
        QCOMPARE(shown[0].caption, QStringLiteral("ErrorInfomation"));
    }

    // --- factory reset --------------------------------------------------------------

    void factoryResetTargets_data()
    {
        // The reset is broadcast unless the MAC in the dialog is that of the selected device. An
        // empty typed value means that the field is left as it opened.
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("broadcast");
        QTest::newRow("no search, typed MAC") << false << "02:48:00:00:00:09" << 1;
        QTest::newRow("selected, unchanged") << true << "" << 0;
        // Changing the last digit from 2 to 3 is enough to break the match with the selected
        // device, and the reset then goes out as a broadcast.
        QTest::newRow("selected, one digit changed") << true << "00:80:4C:00:00:03" << 1;
    }
    void factoryResetTargets()
    {
        QFETCH(bool, selected);
        QFETCH(QString, typed);
        QFETCH(int, broadcast);
        FakeExchanges fake(m_seams);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        if (selected) {
            fillTable(2);
            window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
            window.SelectRow(1);
        }
        // Both are set so that the checks at the end can show the reset taking them away.
        window.commands().setLastPassword("secret  ");
        window.commands().setReusePassword(true);
        QString opened;
        ModalDriver driver;
        driver.on(QStringLiteral("DlgFactoryReset"), [&](QDialog *dialog) {
            auto *field = DialogBuilder::find<CMACAddrEdit>(dialog, IDC_FRESET_MAC);
            // Read before the typed value replaces it, to check what the dialog was opened with:
            // the selected device's MAC, or zeros without a selection.
            opened = field->text();
            if (!typed.isEmpty())
                field->setText(typed);
            DialogBuilder::find<QPushButton>(dialog, IDC_OK)->click();
        });
        driver.on(QStringLiteral("DlgProcess"), [&fake](QDialog *) { fake.release(); });
        MessageBoxService::queueAnswer(QMessageBox::Yes);
        // The factory reset is the first entry of the system menu, not a button. trigger() runs
        // the whole command before it returns, just as a click does.
        window.systemMenu()->actions().at(0)->trigger();

        QCOMPARE(opened, selected ? QStringLiteral("00:80:4C:00:00:02")
                                  : QStringLiteral("00:00:00:00:00:00"));
        const QString target = typed.isEmpty() ? opened : typed;
        QCOMPARE(driver.runs.size(), 1);
        const ProcessRun &run = driver.runs[0];
        const auto *resetRun = run.as<FactoryResetOperation>();
        QVERIFY(resetRun);
        QCOMPARE(run.title, QStringLiteral("ファクトリーリセットを実行中"));
        QCOMPARE(resetRun->target().toString(), target);
        QCOMPARE(resetRun->broadcast(), bool(broadcast));
        // A broadcast reset goes without a unit.
        QVERIFY(broadcast ? !run.unit() : sameUnit(run.unit(), testContext().DeviceTable[1]));

        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text,
                 QStringLiteral("NQ48（MACアドレス [%1] ）を検索し、初期化を行います。設定は出荷"
                                "時設定に戻ります。\n\n．．．よろしいですか？")
                     .arg(target));
        QCOMPARE(shown[0].defaultButton, QMessageBox::No);
        QCOMPARE(shown[0].icon, QMessageBox::Information);
        QCOMPARE(shown[1].text, QStringLiteral("初期化（ファクトリーリセット）を行いました。\n"
                                               "［NQ48の検索］を行ってください。"));
        // Expected after failed and aborted resets too, see factoryResetOutcomes(), so this hold
        // does not depend on the result.
        QCOMPARE(WaitService::takeHolds(), QList<int>{5000});
        // After a successful reset the whole search result is dropped: list, table, password and
        // arming. The next search therefore starts with the password dialog again.
        QCOMPARE(deviceList(window)->rowCount(), 0);
        QVERIFY(!deviceList(window)->isEnabled());
        QVERIFY(!window.control(IDC_FIRMWARE_UPDATE)->isEnabled());
        QVERIFY(window.commands().lastPassword().isEmpty());
        QVERIFY(!window.commands().reusePassword());
        QCOMPARE(testContext().DeviceCount, 0);
    }

    void factoryResetQuestionDefaultsToNo()
    {
        FakeExchanges fake(m_seams);
        fillTable(1);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        window.SelectRow(0);
        ModalDriver driver;
        driver.on(QStringLiteral("DlgFactoryReset"), [](QDialog *dialog) {
            DialogBuilder::find<QPushButton>(dialog, IDC_OK)->click();
        });
        window.systemMenu()
            ->actions()
            .at(0)
            ->trigger(); // no answer queued: the default button answers
        // Only the question was shown. As it was answered with No, no exchange ran, and the list
        // and the table keep their device.
        QCOMPARE(MessageBoxService::takeShown().size(), 1);
        QCOMPARE(fake.calls.load(), 0);
        QCOMPARE(deviceList(window)->rowCount(), 1);
        QCOMPARE(testContext().DeviceCount, 1);
        QVERIFY(WaitService::takeHolds().isEmpty());
    }

    void factoryResetOutcomes_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("icon");
        const QString failed = QStringLiteral("初期化（ファクトリーリセット）できませんでした。");
        QTest::newRow("aborted") << int(RESULT_ABORTED) << QStringLiteral("処理を中断しました。")
                                 << int(QMessageBox::Warning);
        // The text names the MAC that was asked for, so the address here has to match the one that
        // factoryResetOutcomes() types into the dialog.
        QTest::newRow("no reply")
            << int(RESULT_NO_REPLY)
            << failed + QStringLiteral("\n\nデバイスからの応答が確認できません。\n\nMACアドレス "
                                       "[02:48:00:00:00:09] が正しいか確認してください。\nファー"
                                       "ムバージョン 1.23以上であるか確認してください。")
            << int(QMessageBox::Warning);
        // The same result and network text as in a failed search, but here behind the reset's own
        // sentence and with a warning icon instead of the error icon.
        QTest::newRow("no PC address")
            << int(RESULT_FAILED) << failed + QStringLiteral("\n\n") + kNetworkProblem
            << int(QMessageBox::Warning);
    }
    void factoryResetOutcomes()
    {
        QFETCH(int, result);
        QFETCH(QString, text);
        QFETCH(int, icon);
        FakeExchanges fake(m_seams);
        fake.result = result;
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgFactoryReset"), [](QDialog *dialog) {
            // No device is selected in this test, so the MAC has to be typed, and the reset takes
            // the broadcast way.
            DialogBuilder::find<CMACAddrEdit>(dialog, IDC_FRESET_MAC)
                ->setText(QStringLiteral("02:48:00:00:00:09"));
            DialogBuilder::find<QPushButton>(dialog, IDC_OK)->click();
        });
        driver.on(QStringLiteral("DlgProcess"), [&fake](QDialog *) { fake.release(); });
        MessageBoxService::queueAnswer(QMessageBox::Yes);
        window.systemMenu()->actions().at(0)->trigger();
        const QList<Box> shown = MessageBoxService::takeShown();
        // The question comes first and the outcome second, so the row's text is compared with
        // index 1.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].text, text);
        QCOMPARE(int(shown[1].icon), icon);
        QCOMPARE(shown[1].caption, kAppTitle);
        QCOMPARE(WaitService::takeHolds(), QList<int>{5000});
    }

    void factoryResetWithoutAnAdapter()
    {
        FakeExchanges fake(m_seams);
        SettingKey::ALL_HOST_SCAN.write(0);
        // No adapter of this name exists in FixtureInterfaces, so the command ends after the
        // question and before an exchange; no handler for DlgProcess is needed.
        SettingKey::HOST_ADAPTERNAME.writeText(QStringLiteral("lab9"));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgFactoryReset"), [](QDialog *dialog) {
            DialogBuilder::find<CMACAddrEdit>(dialog, IDC_FRESET_MAC)
                ->setText(QStringLiteral("02:48:00:00:00:09"));
            DialogBuilder::find<QPushButton>(dialog, IDC_OK)->click();
        });
        MessageBoxService::queueAnswer(QMessageBox::Yes);
        window.systemMenu()->actions().at(0)->trigger();
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 2);
        // HOST_DESC is not set here, and the brackets come out empty. A search in the same
        // situation leaves the adapter sentence out, see searchWithoutAHost_data().
        QCOMPARE(shown[1].text, QStringLiteral("初期化（ファクトリーリセット）できませんでした。"
                                               "\n\n") +
                                    kNetworkProblem +
                                    QStringLiteral("\n\nネットワークアダプタ：［］は有効ではない"
                                                   "か、切断状態の可能性があります。"));
        QCOMPARE(shown[1].icon, QMessageBox::Critical);
        QCOMPARE(fake.calls.load(), 0);
        // Nothing was sent, so there is no hold, unlike the failures in factoryResetOutcomes().
        // The wait cursor has to be taken back on this early way out too.
        QVERIFY(WaitService::takeHolds().isEmpty());
        QVERIFY(!WaitService::isWaitCursorShown());
    }

    // --- pin monitor ----------------------------------------------------------------

    void pinMonitorNeedsASelectedDevice()
    {
        SettingKey::PinMonitor.write(1);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        clickButton(window, IDC_PIN_MONITOR);
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, kSelectDevice);
        // The text is that of the other commands, but the caption is the program name and not the
        // application title.
        QCOMPARE(shown[0].caption, MessageBoxService::programName());
    }

    void pinMonitorEnds_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<bool>("error");
        // The exchange returns a failure in both rows. Ending with the button hides it and counts
        // as a normal end, while Escape lets the error box through.
        QTest::newRow("閉じる") << true << false;
        QTest::newRow("escape") << false << true;
    }
    void pinMonitorEnds()
    {
        QFETCH(bool, byButton);
        QFETCH(bool, error);
        FakeExchanges fake(m_seams);
        fake.result = RESULT_FAILED;
        // The monitor has no end of its own, so the fake runs until the dialog stops it. That is
        // why the handler below closes the dialog and does not call release().
        fake.waitForStop = true;
        SettingKey::PinMonitor.write(1);
        fillTable(1);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        window.SelectRow(0);
        ModalDriver driver;
        driver.on(QStringLiteral("DlgProcess"), [byButton](QDialog *dialog) {
            if (byButton)
                DialogBuilder::find<QPushButton>(dialog, IDC_OK)->click();
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        clickButton(window, IDC_PIN_MONITOR);
        QCOMPARE(driver.runs.size(), 1);
        QVERIFY(driver.runs[0].as<PinMonitorOperation>());
        QCOMPARE(driver.runs[0].title, QStringLiteral("ＲＳ２３２Ｃ ピン モニター"));
        // The monitor's dialog gets no message text, in contrast to a search or a firmware
        // transfer.
        QVERIFY(driver.runs[0].message.isEmpty());
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), error ? 1 : 0);
        if (error) {
            QCOMPARE(shown[0].text, QStringLiteral("Error occurred!"));
            QCOMPARE(shown[0].icon, QMessageBox::Critical);
            QCOMPARE(shown[0].caption, MessageBoxService::programName());
        }
        // The same two lengths as in the settings write: 500 for a normal end and 1000 after an
        // error.
        QCOMPARE(WaitService::takeHolds(), QList<int>{error ? 1000 : 500});
    }

private:
    NQ48ConfigToolApp m_app;
    PasswordVaultMemory m_vault;
    FixtureInterfaces m_interfaces;
    // Declared last and so destroyed first: it is given pointers to the vault and the interfaces
    // above, which must outlive it.
    GuiSeams m_seams;
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestCommands)
#include "tst_maincommands.moc"
