/*
 * Runs the main dialog's commands against simulated units and compares what the user is shown with
 * what the simulator logged. Typically a case starts a SimProcess, builds a dialog on the shared
 * testContext(), lets a ModalDriver answer the modal dialogs and clicks the search, which fills
 * the device table the later commands work on. Message boxes and holds are collected by their
 * services and fetched for checking with takeShown() and takeHolds(). The search without units
 * starts no simulator, and the whole-tool case builds its own application object. cleanup()
 * releases the shared table after each case.
 */
#include "CommandTestSupport.h"
#include "GuiSeams.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/settings/ToolSettings.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "pages/DlgNetwork.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/controls/CMACAddrEdit.h"
#include "widgets/dialogs/DlgJournal.h"
#include "widgets/dialogs/DlgSearchReport.h"
#include "widgets/platform/FileDialogService.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/PasswordVaultMemory.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/FactoryResetTemplate.h"
#include "widgets/res/MainWindowTemplate.h"
#include "widgets/res/NetworkPageTemplate.h"
#include "widgets/res/PasswordTemplate.h"
#include "widgets/res/SearchReportTemplate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace CommandTestSupport;
using Box = MessageBoxService::Request;

namespace {

const QString FirstMac = QStringLiteral("02:48:00:00:00:01");
const QString SecondMac = QStringLiteral("02:48:00:00:00:02");
const QString SecondAddress = QStringLiteral("10.48.0.3");

QStringList twoUnits(const QString &firstExtra = QString())
{
    QString first = QStringLiteral("mac=%1,ip=%2").arg(FirstMac, NetLab::deviceAddressText());
    if (!firstExtra.isEmpty())
        first += QLatin1Char(',') + firstExtra;
    return {first, QStringLiteral("mac=%1,ip=%2,fw=1.30").arg(SecondMac, SecondAddress)};
}

// Lies between the two caps that manyUnits() tries: above 16, so the default ends the search
// early, and below 100, so the raised cap lists them all.
constexpr int ManyUnits = 40;

QString manyUnitAddress(int n)
{
    return QStringLiteral("10.48.0.%1").arg(100 + n);
}

QTableWidget *deviceList(const NQ48ConfigToolDlg &window)
{
    return qobject_cast<QTableWidget *>(window.control(IDC_DEVICE_LIST));
}

// The port field belongs to the network page, so it is looked up there and not through the
// window's own controls.
QLineEdit *portField(const NQ48ConfigToolDlg &window)
{
    return qobject_cast<QLineEdit *>(window.networkPage()->controlWidget(IDC_NET_LOCAL_PORT));
}

// Returns when the whole command is over, modal dialogs included. Queued answers and driver
// handlers must therefore be set before the call, and results can be checked right after it.
void click(const NQ48ConfigToolDlg &window, int id)
{
    qobject_cast<QPushButton *>(window.control(id))->click();
}

// Falls back to the temporary folder when the variable is not set. The folder is not created here;
// the caller does that before saving.
QString screenshotFolder()
{
    return qEnvironmentVariable("NQ48_BINARY_DIR", QDir::tempPath()) +
           QStringLiteral("/screenshots");
}

} // namespace

// The commands running the real exchanges, with their real pauses and small tool
// settings, against nq48-sim in the lab's device namespace.
class TestCommandsLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Skipping here skips all the cases, so without the lab they are not counted as failures.
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
        // The first unit uses the lab's own device address, so SecondAddress and the forty below
        // are the ones this class adds.
        QVERIFY(SimProcess::addDeviceAddress(SecondAddress));
        for (int n = 1; n <= ManyUnits; ++n)
            QVERIFY(SimProcess::addDeviceAddress(manyUnitAddress(n)));
        prepareLabApp(m_app, m_seams, &m_vault);
    }

    void init() { resetForLabCase(m_seams); }
    // The case's local windows are destroyed by now, so none of them still shows the table that is
    // released.
    void cleanup() { testContext().ReleaseDeviceTable(); }

    void searchListsTheUnits()
    {
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits()), qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString()));
        click(window, IDC_SEARCH);

        QCOMPARE(testContext().DeviceCount, 2);
        auto *list = deviceList(window);
        QCOMPARE(list->rowCount(), 2);
        // Sorted before comparing, because the case does not depend on which unit is listed first.
        // Column 1 holds the MAC.
        QStringList macs{list->item(0, 1)->text(), list->item(1, 1)->text()};
        macs.sort();
        QCOMPARE(macs, (QStringList{FirstMac, SecondMac}));
        // The search selects the first unit by itself; the window's own index and the list's
        // highlighted row must agree on it.
        QCOMPARE(window.selected(), 0);
        QCOMPARE(list->selectionModel()->selectedRows().first().row(), 0);
        QVERIFY(MessageBoxService::takeShown().isEmpty());
        // Twelve bytes: the four letters of the command and a password field of eight spaces.
        // value(0) gives an empty object when nothing was logged, so the comparison fails instead
        // of the test crashing.
        QCOMPARE(SimProcess::bytesOf(sim.logLines(QStringLiteral("FOND")).value(0)),
                 QByteArray("FOND        "));
        // The window keeps the password in the same padded form in which it was sent.
        QCOMPARE(window.commands().lastPassword(), QByteArray("        "));
    }

    void searchWithoutUnitsFindsNothing()
    {
        // No simulator is started, so nothing can answer the search.
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QStringLiteral("pw")));
        click(window, IDC_SEARCH);
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("デバイスは見つかりません。"));
        QCOMPARE(shown[0].buttons, QMessageBox::Ok | QMessageBox::Help);
        // With no unit to choose from, the list must be disabled and not just empty.
        QVERIFY(!deviceList(window)->isEnabled());

        // The box's second button tells what the search did.
        MessageBoxService::queueAnswer(QMessageBox::Help);
        // The text is copied out inside the handler, because the dialog is closed by the time the
        // click returns.
        QString report;
        driver.on(QStringLiteral("DlgSearchReport"), [&report](QDialog *dialog) {
            report = qobject_cast<DlgSearchReport *>(dialog)->text();
            dialog->reject();
        });
        click(window, IDC_SEARCH);
        // The report accounts for each PC address: the lab's own was searched with two broadcasts,
        // while the loopback address is named with the reason it was left out.
        QVERIFY2(report.contains(QStringLiteral("PCアドレス %1/24：ブロードキャストで送信 2回")
                                     .arg(NetLab::pcAddressText())),
                 qPrintable(report));
        QVERIFY(report.contains(
            QStringLiteral("PCアドレス 127.0.0.1/8：検索しません（ループバック）")));
    }

    // A unit set to an address outside the PC's subnet: the details name it and offer to
    // show it on the network page, to give it an address there.
    void reportOffersANewAddress()
    {
        SimProcess sim;
        QVERIFY2(
            sim.start(
                {QStringLiteral("mac=%1,ip=%2").arg(FirstMac, NetLab::deviceAddressText()),
                 QStringLiteral("mac=%1,ip=%2,blockip=10.66.1.9").arg(SecondMac, SecondAddress)}),
            qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString()));
        click(window, IDC_SEARCH);
        QCOMPARE(testContext().DeviceCount, 2);
        // The unit's row is found by its MAC, since the order of the table is not assumed.
        const int outside = testContext().DeviceTable[0].macAddress.toString() == SecondMac ? 0 : 1;
        QString report;
        QString offer;
        driver.on(QStringLiteral("DlgSearchReport"), [&](QDialog *dialog) {
            report = qobject_cast<DlgSearchReport *>(dialog)->text();
            auto *button = DialogBuilder::find<QPushButton>(dialog, IDC_REPORT_OFFER);
            // A hidden button is recorded as an empty offer, so the text comparison below fails
            // when nothing was offered. The text is read before the click, while the dialog is
            // still open.
            offer = button->isHidden() ? QString() : button->text();
            button->click();
        });
        // Starts from another page, so that index 0 at the end proves the offer switched to the
        // network page.
        window.ShowPage(2);
        window.commands().OnSearchReport();
        QVERIFY2(
            report.contains(
                QStringLiteral("（MACアドレス %1）のIPアドレス 10.66.1.9 は、見つけたPCアドレス "
                               "%2 のサブネット 10.48.0.0/24 の外にあります。")
                    .arg(SecondMac, NetLab::pcAddressText())),
            qPrintable(report));
        // Units are numbered from 1 for the user, so table index 0 is offered as No.1.
        QCOMPARE(offer, QStringLiteral("No.%1 のIPアドレスを設定...").arg(outside + 1));
        QCOMPARE(window.selected(), outside);
        QCOMPARE(qobject_cast<QTabWidget *>(window.control(IDC_PAGE_TABS))->currentIndex(), 0);
    }

    // Past the window's 16 units once the tool settings raise the cap; at the default the
    // window says why the list ends.
    void manyUnits_data()
    {
        // A cap of 0 means that the setting is left unwritten and the tool uses its default.
        QTest::addColumn<int>("cap");
        QTest::addColumn<int>("listed");
        QTest::addColumn<bool>("capMessage");
        QTest::newRow("default") << 0 << 16 << true;
        QTest::newRow("raised") << 100 << ManyUnits << false;
    }
    void manyUnits()
    {
        QFETCH(int, cap);
        QFETCH(int, listed);
        QFETCH(bool, capMessage);
        // The setting has to be in place before the search that reads it.
        if (cap > 0)
            SettingKey::MaxDevices.write(cap);
        QStringList specs;
        // The last byte of the MAC is n as two hex digits: n = 40 gives
        // mac=02:48:00:00:01:28,ip=10.48.0.140.
        for (int n = 1; n <= ManyUnits; ++n)
            specs << QStringLiteral("mac=02:48:00:00:01:%1,ip=%2")
                         .arg(n, 2, 16, QLatin1Char('0'))
                         .arg(manyUnitAddress(n));
        SimProcess sim;
        QVERIFY2(sim.start(specs), qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString()));
        click(window, IDC_SEARCH);

        QCOMPARE(testContext().DeviceCount, listed);
        QCOMPARE(deviceList(window)->rowCount(), listed);
        // A set drops duplicates, so its size equals the row count only if no unit is listed
        // twice.
        QSet<QString> macs;
        for (int row = 0; row < listed; ++row)
            macs << deviceList(window)->item(row, 1)->text();
        QCOMPARE(macs.size(), listed);
        const QList<Box> shown = MessageBoxService::takeShown();
        // Reaching the cap must be explained in one box; a search that found all the units ends
        // without any.
        QCOMPARE(shown.size(), capMessage ? 1 : 0);
        if (capMessage)
            QVERIFY2(shown[0].text.startsWith(QStringLiteral(
                         "検出したNQ48が上限の16台に達したため、検索を終了しました。")),
                     qPrintable(shown[0].text));
    }

    // The unit goes away after the search: the write finds no answer, the pages keep
    // the edit.
    void writeWithoutAnswer()
    {
        // Held by pointer so that the simulator can be ended in the middle of the case while the
        // window and its device table stay alive.
        auto sim = std::make_unique<SimProcess>();
        QVERIFY2(sim->start(twoUnits()), qPrintable(sim->errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString()));
        click(window, IDC_SEARCH);
        QCOMPARE(testContext().DeviceCount, 2);
        // The stop is checked before the write, because a simulator still running could answer it.
        QVERIFY(sim->stop());
        sim.reset();

        portField(window)->setText(QStringLiteral("4001"));
        click(window, IDC_WRITE_SETTINGS);
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("デバイスからの応答が確認できません。"));
        // The failed write made exactly one hold, of 1000. A second attempt with its own hold
        // would make the list longer.
        QCOMPARE(WaitService::takeHolds(), QList<int>{1000});
        // The typed port must still be there, so the user can try again without entering it anew.
        QCOMPARE(portField(window)->text(), QStringLiteral("4001"));
    }

    // A 5-byte file sends a 1-byte image; the search that follows reuses the password.
    void firmwareThenSearchAgain()
    {
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits()), qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString()));
        click(window, IDC_SEARCH);
        QCOMPARE(testContext().DeviceCount, 2);
        // Remembered before the update, because the search that follows it fills the table again.
        const QString updated = macText(testContext().DeviceTable[0].macAddress);

        QTemporaryDir folder;
        QVERIFY(!queueTinyFirmware(folder).isEmpty());
        click(window, IDC_FIRMWARE_UPDATE);

        // The password dialog appears once although two searches run, which shows that the second
        // one did not ask.
        QCOMPARE(driver.seen,
                 (QStringList{QStringLiteral("DlgPassword"), QStringLiteral("DlgProcess"),
                              QStringLiteral("DlgProcess"), QStringLiteral("DlgProcess")}));
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].text, QStringLiteral("ファームのアップデートが完了しました。"));
        QCOMPARE(macText(window.commands().lastMac()), updated);
        // The image goes over TCP, and its log line may arrive after the command has ended, so the
        // log is polled for up to five seconds.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const QJsonObject &line : sim.logLines())
                    if (line.value(QStringLiteral("proto")).toString() == QLatin1String("tcp"))
                        return true;
                return false;
            },
            5000));
        // Every TCP line is checked, so a further transfer with another size would fail too.
        for (const QJsonObject &line : sim.logLines()) {
            if (line.value(QStringLiteral("proto")).toString() == QLatin1String("tcp"))
                QCOMPARE(line.value(QStringLiteral("image")).toInt(), 1);
        }
        QCOMPARE(sim.logLines(QStringLiteral("FOND")).size(), 4); // two searches, two cycles
        QCOMPARE(testContext().DeviceCount, 2);
        QCOMPARE(deviceList(window)->rowCount(), 2);
    }

    void factoryResetByBroadcast()
    {
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits()), qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        // No search runs first: the table is empty and the unit is named by typing its MAC into
        // the dialog.
        driver.on(QStringLiteral("DlgFactoryReset"), [](QDialog *dialog) {
            DialogBuilder::find<CMACAddrEdit>(dialog, IDC_FRESET_MAC)->setText(SecondMac);
            DialogBuilder::find<QPushButton>(dialog, IDC_OK)->click();
        });
        // Answers the question that comes up before the reset; it is the first of the two boxes
        // counted below.
        MessageBoxService::queueAnswer(QMessageBox::Yes);
        window.systemMenu()->actions().at(0)->trigger();

        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].text, QStringLiteral("初期化（ファクトリーリセット）を行いました。\n"
                                               "［NQ48の検索］を行ってください。"));
        // A single hold of 5000 belongs to the reset, during which the unit can restart before the
        // user searches again.
        QCOMPARE(WaitService::takeHolds(), QList<int>{5000});
        // The reset answers quickly, so the log tells how it went out.
        const QList<QJsonObject> resets = sim.logLines(QStringLiteral("REST"));
        // Tested before first() is used, which must not be called on an empty list.
        QVERIFY(!resets.isEmpty());
        QVERIFY(resets.first().value(QStringLiteral("broadcast")).toBool());
    }

    // The whole tool, started as the program starts it: search, select, edit, write,
    // and the device receives the edited block.
    void wholeToolWritesTheEditedSettings()
    {
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits()), qPrintable(sim.errorText()));
        // A separate application object with an instance name of its own, because m_app already
        // exists in this process.
        NQ48ConfigToolApp app;
        app.setInstanceName(QStringLiteral("tst_maincommands_lab"));
        app.setSocketStartup([] { return true; });
        NQ48ConfigToolDlg *window = nullptr;
        // Ownership of the dialog passes to the application, so a plain pointer is kept for
        // driving it. It is set when InitInstance() calls the factory and must not be used after
        // the window is gone.
        app.setMainWindowFactory([&window](NQ48ConfigToolApp &owner) {
            auto dialog = std::make_unique<NQ48ConfigToolDlg>(owner.context(), owner.windowTitle());
            window = dialog.get();
            return std::unique_ptr<QDialog>(std::move(dialog));
        });
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString()));
        QByteArray written;
        bool finished = false;
        // Queued before InitInstance(), which stays in its event loop until the window closes. The
        // steps therefore run inside that loop, once the window has been made.
        QTimer::singleShot(0, this, [&] {
            QVERIFY(window);
            QVERIFY(QTest::qWaitForWindowExposed(window));
            click(*window, IDC_SEARCH);
            QCOMPARE(deviceList(*window)->rowCount(), 2);
            QVERIFY(window->grab().save(screenshotFolder() +
                                        QStringLiteral("/mainwnd-after-search.png")));
            // Leaves the row the search selected, so the write has to follow the user's choice and
            // not the default one.
            window->SelectRow(1);
            QCOMPARE(window->selected(), 1);
            portField(*window)->setText(QStringLiteral("4001"));
            click(*window, IDC_WRITE_SETTINGS);
            const QList<QJsonObject> sets = sim.logLines(QStringLiteral("SETS"));
            QVERIFY(!sets.isEmpty());
            written = SimProcess::bytesOf(sets.last());
            // The message must report success, and the field must still show the new port after
            // the write.
            QCOMPARE(MessageBoxService::takeShown().value(0).text,
                     QStringLiteral("設定情報を NQ48に書き込みました。"));
            QCOMPARE(portField(*window)->text(), QStringLiteral("4001"));
            // A failed check inside the lambda leaves the lambda alone, so this flag tells the
            // outer function that the last step was reached.
            finished = true;
            window->close();
        });
        // Comes later in the text than the grab but runs before it, so the folder exists when the
        // picture is saved.
        QVERIFY(QDir().mkpath(screenshotFolder()));
        QCOMPARE(app.InitInstance(), 0);
        QVERIFY(finished);
        QVERIFY(written.startsWith("SETS"));
        // The offset counts from the start of the packet, command letters included. 4001 is 0x0fa1
        // and is sent high byte first.
        QCOMPARE(written.mid(DeviceInfoBlock::localPort.offset, 2), QByteArray::fromHex("0fa1"));
        // The MAC inside the block ties the write to the unit it was meant for.
        QCOMPARE(macText(DeviceInfoBlock(written).mac()), SecondMac);
    }

    void writeIsJournaled_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("folder at the path") << QStringLiteral("folder");
#ifndef Q_OS_WIN
        // mkfifo() is a POSIX call, so this row exists only where its header is included.
        QTest::newRow("named pipe at the path") << QStringLiteral("fifo");
#endif
    }
    // "設定" adds one line with the field before and after; a journal that cannot be
    // written is told of after the write's own message, and the write is sent once.
    void writeIsJournaled()
    {
        QFETCH(QString, journal);
        QTemporaryDir folder;
        // The "data" folder is not created for the "file" row, so the journal has to make it
        // before it can write.
        const QString path = folder.filePath(QStringLiteral("data/journal.jsonl"));
        testContext().journalFile = path;
        if (journal == QLatin1String("folder")) {
            // Makes a folder at the very path of the journal, so it cannot be opened as a file.
            QVERIFY(QDir().mkpath(path));
        } else if (journal == QLatin1String("fifo")) {
#ifndef Q_OS_WIN
            QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("data"))));
            // Opening a named pipe for writing normally blocks until somebody reads from it. No
            // reader exists here, so this row also shows that the command does not hang.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        }
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits()), qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString()));
        click(window, IDC_SEARCH);
        QCOMPARE(testContext().DeviceCount, 2);
        const QString mac = macText(testContext().DeviceTable[0].macAddress);
        portField(window)->setText(QStringLiteral("4001"));
        click(window, IDC_WRITE_SETTINGS);

        // Counted in all rows: trouble with the journal must not make the tool send the settings
        // again.
        QCOMPARE(sim.logLines(QStringLiteral("SETS")).size(), 1);
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.value(0).text, QStringLiteral("設定情報を NQ48に書き込みました。"));
        // The write itself succeeded, so its own message comes first and the journal's follows as
        // a warning that names the path.
        if (journal != QLatin1String("file")) {
            QCOMPARE(shown.size(), 2);
            QVERIFY2(shown[1].text.startsWith(
                         QStringLiteral("作業記録（ジャーナル）に書き込めませんでした：") + path),
                     qPrintable(shown[1].text));
            QCOMPARE(shown[1].icon, QMessageBox::Warning);
            // There is no journal to read in these rows, so the checks on its content are left
            // out.
            return;
        }
        QCOMPARE(shown.size(), 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Each entry ends with a line break, so one break means one entry. The JSON parser accepts
        // it as white space after the object.
        QCOMPARE(bytes.count('\n'), 1);
        const QJsonObject entry = QJsonDocument::fromJson(bytes).object();
        QCOMPARE(entry.value(QStringLiteral("operation")).toString(), QStringLiteral("write"));
        QCOMPARE(entry.value(QStringLiteral("macAddress")).toString(), mac);
        QCOMPARE(entry.value(QStringLiteral("pcAddress")).toString(), NetLab::pcAddressText());
        QCOMPARE(entry.value(QStringLiteral("resultName")).toString(), QStringLiteral("RESULT_OK"));
        // The whole array is compared: a second changed field, or numbers written as text, would
        // fail.
        QCOMPARE(entry.value(QStringLiteral("changes")).toArray(),
                 (QJsonArray{QJsonObject{{QStringLiteral("field"), QStringLiteral("localPort")},
                                         {QStringLiteral("before"), 10001},
                                         {QStringLiteral("after"), 4001}}}));

        // The system menu's "作業記録..." shows it.
        QString text;
        driver.on(QStringLiteral("DlgJournal"), [&text](QDialog *dialog) {
            text = qobject_cast<DlgJournal *>(dialog)->text();
            dialog->reject();
        });
        // The entry is found by the command id in its data, so it may move within the menu.
        QAction *entryAction = nullptr;
        for (QAction *action : window.systemMenu()->actions())
            if (action->data().toInt() == IDM_JOURNAL)
                entryAction = action;
        QVERIFY(entryAction);
        entryAction->trigger();
        QVERIFY2(text.contains(QStringLiteral(" %1 %2 write RESULT_OK (0): localPort 10001 -> 4001")
                                   .arg(NetLab::pcAddressText(), mac)),
                 qPrintable(text));
        // One entry is shown as one line, without a line break after it.
        QCOMPARE(text.count(QLatin1Char('\n')), 0);
    }

private:
    // Shared by all cases; init() resets the seams between them.
    NQ48ConfigToolApp m_app;
    PasswordVaultMemory m_vault;
    GuiSeams m_seams;
};

// The QApplication made here exists before the test object, whose members need it.
QTEST_MAIN(TestCommandsLab)
#include "tst_maincommands_lab.moc"
