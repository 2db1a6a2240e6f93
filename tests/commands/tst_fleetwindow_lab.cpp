/*
 * Drives the fleet window from the keyboard against simulated units and checks one change from
 * several sides: the window's report, the simulator's log and saved state, the device table and
 * the journal. Each case starts a simulator, searches through the main dialog to fill the device
 * table in testContext(), then opens a FleetWindow on that shared table. Answers to message boxes,
 * file dialogs and modal dialogs are set up before the key or click that needs them. init() resets
 * the seams before a case; cleanup() clears the journal path and releases the table after it.
 */
#include "CommandTestSupport.h"
#include "GuiSeams.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestContext.h"
#include "TestSupport.h"

#include "core/protocol/BackupFile.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/Journal.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "gui/fleet/FleetTable.h"
#include "gui/fleet/FleetWindow.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/platform/FileDialogService.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/PasswordVaultMemory.h"
#include "widgets/res/FleetTemplate.h"
#include "widgets/res/MainWindowTemplate.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace CommandTestSupport;
using Box = MessageBoxService::Request;

namespace {

// Upper limit for the units of a case, since initTestCase() adds this many addresses. The other
// cases play three units.
constexpr int Units = 5;
const QString FirstMac = QStringLiteral("02:48:00:00:03:01");

QString unitAddress(int n)
{
    return QStringLiteral("10.48.0.%1").arg(120 + n);
}

// The local port as stored, high byte first: 4001 is 15 * 256 + 161, which reads 0f a1. An empty
// block gives an empty result, so a comparison with a port fails instead of reading past the end.
QByteArray portBytes(const QByteArray &block)
{
    return block.mid(23, 2);
}

// The blocks the simulator keeps, by MAC (upper case); a unit never written is absent.
QHash<QString, QByteArray> keptBlocks(const QString &stateFile)
{
    QHash<QString, QByteArray> blocks;
    QFile file(stateFile);
    // A state file that cannot be opened looks the same as one without written units. A caller
    // expecting a block then gets an empty one from value(), and its port check fails.
    if (!file.open(QIODevice::ReadOnly))
        return blocks;
    const QJsonObject devices = QJsonDocument::fromJson(file.readAll())
                                    .object()
                                    .value(QStringLiteral("devices"))
                                    .toObject();
    // Each block is stored as hex text under its MAC. The key is put in upper case so that a
    // lookup does not depend on how the state file spells it.
    for (auto it = devices.begin(); it != devices.end(); ++it)
        blocks.insert(it.key().toUpper(), QByteArray::fromHex(it.value().toString().toLatin1()));
    return blocks;
}

} // namespace

// The fleet window against nq48-sim playing five units: three chosen by keyboard, a
// template previewed and applied, each read back, reported and journaled.
class TestFleetWindowLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips all cases of the class, so a run outside the lab is
        // reported as skipped and not as failed.
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
        // The addresses are added once for all cases. A failing QVERIFY leaves this function, and
        // Qt Test then runs none of the cases.
        for (int n = 0; n < Units; ++n)
            QVERIFY(SimProcess::addDeviceAddress(unitAddress(n)));
        prepareLabApp(m_app, m_seams, &m_vault);
    }

    // Qt Test calls init() and cleanup() around each data row too, so both rows of
    // reportsFailures() start from a reset.
    void init() { resetForLabCase(m_seams); }
    // Runs after a failed case as well. The case's local windows and temporary folders are already
    // destroyed here, so the journal path would name a removed folder, and no window of the case
    // still uses the table.
    void cleanup()
    {
        testContext().journalFile.clear();
        testContext().ReleaseDeviceTable();
    }

    void templateOnThreeOfFive()
    {
        // Declared before the simulator object and so destroyed after it: the folder stays in
        // place as long as the simulator object may need its state file.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString state = folder.filePath(QStringLiteral("state.json"));
        SimProcess sim;
        QVERIFY2(
            sim.start(
                {QStringLiteral("mac=%1,ip=%2,count=%3").arg(FirstMac, unitAddress(0)).arg(Units)},
                {QStringLiteral("--state"), state}),
            qPrintable(sim.errorText()));
        // The entries are counted at the end, so the case needs a journal of its own in a fresh
        // folder.
        testContext().journalFile = folder.filePath(QStringLiteral("journal.jsonl"));

        NQ48ConfigToolDlg main(testContext(), m_app.windowTitle());
        ModalDriver driver;
        // The handler must be in place before the click: the click returns after the whole search,
        // modal dialogs included, which is also why the count can be checked right away.
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString()));
        qobject_cast<QPushButton *>(main.control(IDC_SEARCH))->click();
        QCOMPARE(testContext().DeviceCount, Units);

        // The template: the first unit's settings with another local port.
        QJsonObject backup = BackupFile::content(testContext().DeviceTable[0].block, false);
        // The simulated units start with port 10001, so 4001 makes each chosen unit count as
        // changed and none as unchanged.
        backup.insert(QStringLiteral("localPort"), 4001);
        const QString templatePath = folder.filePath(QStringLiteral("template.json"));
        QCOMPARE(BackupFile::write(templatePath, backup, false, nullptr), QString());

        FleetWindow window(main, testContext());
        window.show();
        // Key focus and mnemonics depend on an active window, so nothing is typed before the
        // activation has arrived.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *list = DialogBuilder::find<QTableWidget>(&window, IDC_FLEET_LIST);
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(list->rowCount(), Units);

        // Rows 1, 2 and 4 by keyboard alone.
        QTest::keyClick(list, Qt::Key_Space);
        // Space marks the current row and Down moves on. The marks fall on indexes 0 and 1, two
        // steps lead to 3, and index 2 is passed over, so the choice has a gap in it.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        const QList<int> chosen = window.table().chosen();
        QCOMPARE(chosen.size(), 3);
        // chosen() gives indexes into the device table, while the simulator's state and the
        // journal name units by MAC, so the MACs are collected for the later checks.
        QSet<QString> chosenMacs;
        for (const int index : chosen)
            chosenMacs.insert(testContext().DeviceTable[std::size_t(index)].macAddress.toString());

        // "テンプレート適用" by its mnemonic; no address sheet.
        FileDialogService::queueAnswer(templatePath);
        // No declines the address sheet. Both answers are queued before the key because the
        // dialogs come up while the button's command is running.
        MessageBoxService::queueAnswer(QMessageBox::No);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
        // A mnemonic presses its button as a click does, a moment later.
        QTRY_VERIFY(!window.text().isEmpty());
        const QString preview = window.text();
        QVERIFY2(preview.startsWith(QStringLiteral("プレビュー（まだ何も送信していません）：3 台中 "
                                                   "変更 3 台、変更なし 0 台、エラー 0 台")),
                 qPrintable(preview));
        QCOMPARE(preview.count(QStringLiteral("localPort 10001 → 4001")), 3);
        // The preview must not write: the search has already talked to the units, yet no SETS
        // packet may be in the log.
        QVERIFY(sim.logLines(QStringLiteral("SETS")).isEmpty());
        auto *apply = DialogBuilder::find<QPushButton>(&window, IDC_FLEET_APPLY);
        QVERIFY(apply->isEnabled());
        // The focus has moved to the apply button, so Return is enough to go on without the mouse.
        QCOMPARE(QApplication::focusWidget(), apply);

        // Return presses the button at once, and the apply is over when keyClick() returns, so the
        // checks below need no waiting.
        QTest::keyClick(apply, Qt::Key_Return);
        QCOMPARE(driver.seen.count(QStringLiteral("DlgProcess")), 2); // the search, the apply
        const QStringList report = window.text().split(QLatin1Char('\n'));
        QCOMPARE(report.value(0), QStringLiteral("結果：成功 3 台、失敗 0 台、未実行 0 台"));
        // One heading and one line for each of the three units. A line break at the end would add
        // a fifth, empty entry and fail here.
        QCOMPARE(report.size(), 4);
        for (const QString &line : report.mid(1))
            QVERIFY2(line.endsWith(QStringLiteral("：成功")), qPrintable(line));
        QVERIFY(MessageBoxService::takeShown().size() == 1); // the sheet question only

        // The simulator keeps the three changed; the two others were never written.
        QCOMPARE(sim.logLines(QStringLiteral("SETS")).size(), 3);
        const QHash<QString, QByteArray> kept = keptBlocks(state);
        // Goes through all five units, so the two left out are checked as well: absent from the
        // saved state and still at 10001 in the table.
        for (int index = 0; index < Units; ++index) {
            const QString mac = testContext().DeviceTable[std::size_t(index)].macAddress.toString();
            if (chosenMacs.contains(mac))
                QCOMPARE(portBytes(kept.value(mac)), QByteArray::fromHex("0fa1"));
            else
                QVERIFY2(!kept.contains(mac), qPrintable(mac));
            // The table shows each unit as read back.
            QCOMPARE(testContext().DeviceTable[std::size_t(index)].block.number(
                         DeviceInfoBlock::localPort),
                     chosenMacs.contains(mac) ? 4001 : 10001);
        }
        QVERIFY(window.unitsChanged());

        // One journal line per unit written, with the change.
        QString error;
        // The result is tested before its entries are used; if the journal cannot be read, the
        // reason in error becomes the failure message.
        const auto journal = Journal(testContext().journalFile).read(nullptr, error);
        QVERIFY2(journal, qPrintable(error));
        QCOMPARE(journal->entries.size(), 3);
        for (const QJsonObject &entry : journal->entries) {
            QCOMPARE(entry.value(QStringLiteral("operation")).toString(),
                     QStringLiteral("template"));
            QVERIFY(chosenMacs.contains(entry.value(QStringLiteral("macAddress")).toString()));
            // The journal text writes the change with "->", unlike the "→" of the preview.
            QVERIFY(Journal::entryText(entry).contains(QStringLiteral("localPort 10001 -> 4001")));
        }
    }

    // The report tells a field the unit did not keep, and the units a failing first unit
    // kept from being started.
    void reportsFailures_data()
    {
        // The length of faults sets the number of units, and an empty entry is a unit without a
        // fault. The three numbers in the heading add up to that length: 2 + 1 + 0 in the first
        // row, 0 + 1 + 2 in the second.
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("failure");
        QTest::newRow("a field not kept")
            << QStringList{QString(), QStringLiteral("forget=localPort"), QString()}
            << QStringLiteral("結果：成功 2 台、失敗 1 台、未実行 0 台")
            << QStringLiteral(
                   "：失敗（RESULT_FAILED -1：書き込んだが保持されなかった項目：localPort）");
        // All three units get the same fault, so the result is the same whichever of them comes
        // first in the table.
        QTest::newRow("the first unit fails")
            << QStringList{QStringLiteral("nowrite"), QStringLiteral("nowrite"),
                           QStringLiteral("nowrite")}
            << QStringLiteral("結果：成功 0 台、失敗 1 台、未実行 2 台")
            << QStringLiteral("：失敗（RESULT_NO_REPLY 18：デバイスからの応答が確認できません。）");
    }
    void reportsFailures()
    {
        QFETCH(QStringList, faults);
        QFETCH(QString, heading);
        QFETCH(QString, failure);
        QStringList specs;
        for (int n = 0; n < faults.size(); ++n) {
            QString spec =
                QStringLiteral("mac=02:48:00:00:04:0%1,ip=%2").arg(n + 1).arg(unitAddress(n));
            if (!faults[n].isEmpty())
                spec += QLatin1Char(',') + faults[n];
            specs << spec;
        }
        SimProcess sim;
        QVERIFY2(sim.start(specs), qPrintable(sim.errorText()));
        // A journal that cannot be written: a folder in its place.
        QTemporaryDir journalFolder;
        // A folder cannot be opened as a file for writing. The QTemporaryDir lives to the end of
        // the case, so the path stays a folder during the whole run.
        testContext().journalFile = journalFolder.path();
        NQ48ConfigToolDlg main(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString()));
        qobject_cast<QPushButton *>(main.control(IDC_SEARCH))->click();
        QCOMPARE(testContext().DeviceCount, int(faults.size()));

        QTemporaryDir folder;
        QJsonObject backup = BackupFile::content(testContext().DeviceTable[0].block, false);
        backup.insert(QStringLiteral("localPort"), 4001);
        const QString templatePath = folder.filePath(QStringLiteral("template.json"));
        QCOMPARE(BackupFile::write(templatePath, backup, false, nullptr), QString());

        FleetWindow window(main, testContext());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Alt+A chooses all the units. The press follows a moment after the key, so the choice is
        // polled before the template is asked for.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        QTRY_COMPARE(window.table().chosen().size(), int(faults.size()));
        FileDialogService::queueAnswer(templatePath);
        MessageBoxService::queueAnswer(QMessageBox::No);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
        auto *apply = DialogBuilder::find<QPushButton>(&window, IDC_FLEET_APPLY);
        // The button becoming enabled is the sign that the preview is done; a Return sent to a
        // disabled button would start nothing.
        QTRY_VERIFY(apply->isEnabled());
        QTest::keyClick(apply, Qt::Key_Return);

        const QStringList report = window.text().split(QLatin1Char('\n'));
        QCOMPARE(report.value(0), heading);
        // Told of once, after the run, whatever the number of units written.
        const QList<Box> shown = MessageBoxService::takeShown();
        // The address sheet question comes first, the journal message second.
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[1].text.startsWith(
                     QStringLiteral("作業記録（ジャーナル）に書き込めませんでした：")),
                 qPrintable(shown[1].text));
        // Units that were not started must not carry the failure text, so it may stand on a single
        // line.
        QCOMPARE(report.filter(failure).size(), 1);
        // The unit with the fault fails; with all of them faulty, the first one.
        const int faulty = faults.indexOf(QString()) < 0
                               ? -1
                               : faults.indexOf(QRegularExpression(QStringLiteral(".+")));
        const QString failed = report.filter(failure).value(0);
        if (faulty >= 0)
            QVERIFY2(failed.contains(QStringLiteral("02:48:00:00:04:0%1").arg(faulty + 1)),
                     qPrintable(failed));
        else
            QCOMPARE(report.value(1), failed);
    }

    // Firmware to the chosen units, each read back; then a reset of the same two after one
    // question.
    void firmwareThenReset()
    {
        // Three units are played and two chosen, so an operation that reached the third would show
        // in the counts.
        SimProcess sim;
        QVERIFY2(sim.start({QStringLiteral("mac=%1,ip=%2,count=3").arg(FirstMac, unitAddress(0))}),
                 qPrintable(sim.errorText()));
        QTemporaryDir folder;
        testContext().journalFile = folder.filePath(QStringLiteral("journal.jsonl"));
        const QString image = folder.filePath(QStringLiteral("nq48_tiny.bin"));
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Five bytes in all: the four characters NQ48 and one more. Closing the file flushes it,
        // so the window finds the bytes on disk.
        file.write("NQ48\x5a");
        file.close();

        NQ48ConfigToolDlg main(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString()));
        qobject_cast<QPushButton *>(main.control(IDC_SEARCH))->click();
        QCOMPARE(testContext().DeviceCount, 3);

        FleetWindow window(main, testContext());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *list = DialogBuilder::find<QTableWidget>(&window, IDC_FLEET_LIST);
        QTest::keyClick(list, Qt::Key_Space);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(window.table().chosen(), (QList<int>{0, 1}));

        FileDialogService::queueAnswer(image);
        MessageBoxService::queueAnswer(QMessageBox::Yes);
        QTest::keyClick(list, Qt::Key_W, Qt::AltModifier);
        QTRY_VERIFY(window.text().startsWith(QStringLiteral("結果：")));
        QCOMPARE(window.text().split(QLatin1Char('\n')).value(0),
                 QStringLiteral("結果：成功 2 台、失敗 0 台、未実行 0 台"));
        // The success line of each unit also carries a version in brackets, so a bare success
        // would not pass.
        QCOMPARE(window.text().count(QStringLiteral("：成功（1.23）")), 2);
        QCOMPARE(sim.logLines(QStringLiteral("FIRM")).size(), 2);
        const QList<Box> asked = MessageBoxService::takeShown();
        // One question covers both units, and its text gives their number.
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].text.startsWith(QStringLiteral("次の 2 台のNQ48のファームウェアを")));

        // The offscreen platform gives the window its activation back only when asked.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        MessageBoxService::queueAnswer(QMessageBox::Yes);
        QTest::keyClick(list, Qt::Key_I, Qt::AltModifier);
        // The key returns before the button is pressed, so the simulator's log is polled until
        // both resets have arrived.
        QTRY_COMPARE(sim.logLines(QStringLiteral("REST")).size(), 2);
        QTRY_VERIFY(window.text().startsWith(QStringLiteral("結果：成功 2 台、失敗 0 台")));
        QVERIFY(window.unitsReset());

        QString error;
        const auto journal = Journal(testContext().journalFile).read(nullptr, error);
        QVERIFY2(journal, qPrintable(error));
        QStringList operations;
        for (const QJsonObject &entry : journal->entries)
            operations << entry.value(QStringLiteral("operation")).toString();
        // Two operations on two units give four entries, in the order the work was done.
        QCOMPARE(operations, (QStringList{QStringLiteral("firmware"), QStringLiteral("firmware"),
                                          QStringLiteral("reset"), QStringLiteral("reset")}));
    }

private:
    // These live as long as the test object, so all cases share one application object and one
    // vault.
    NQ48ConfigToolApp m_app;
    PasswordVaultMemory m_vault;
    GuiSeams m_seams;
};

// Supplies main() with a QApplication, which exists before the test object and its members are
// built. The moc include is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestFleetWindowLab)
#include "tst_fleetwindow_lab.moc"
