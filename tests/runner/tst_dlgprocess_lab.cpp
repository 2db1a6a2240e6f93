/*
 * Exercises the progress dialog end to end: a test starts a simulator with one or two units,
 * builds an operation, runs it inside a DlgProcess and then compares the return of exec(), the
 * result code, the labels and the simulator's log. The shared state is testContext(), which holds
 * the settings, the device table and the stop flag, and init() resets the first two before a test.
 * Tests that act on one unit call searchFirst() beforehand, because their operations are built
 * from DeviceTable[0]. User input comes from an action that execWith() queues into the dialog's
 * own event loop.
 */
#include "AddressToString.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/net/MacAddress.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/PinMonitorOperation.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/protocol/WriteConfigOperation.h"
#include "core/settings/ToolSettings.h"
#include "gui/runner/DlgProcess.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/res/DlgProcessTemplate.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace {

// Must sort before SecondMac as text: searchFindsTheSimulatorsUnits() compares a sorted list with
// the two in this order.
const QString FirstMac = QStringLiteral("00:11:22:33:44:55");
const QString SecondMac = QStringLiteral("00:11:22:33:44:66");
// initTestCase() adds this address to the device side before a test starts a simulator with
// secondUnit().
const QString SecondAddress = QStringLiteral("10.48.0.3");

// Describes one unit for SimProcess::start() as comma-separated key=value pairs. With extra
// "pins=100" the text ends in ",pins=100"; with no extra the comma is left out too, so no empty
// field follows the address.
QString firstUnit(const QString &extra = QString())
{
    QString text = QStringLiteral("mac=%1,ip=%2").arg(FirstMac, NetLab::deviceAddressText());
    if (!extra.isEmpty())
        text += QLatin1Char(',') + extra;
    return text;
}

QString secondUnit()
{
    return QStringLiteral("mac=%1,ip=%2").arg(SecondMac, SecondAddress);
}

QString macText(const MacAddress &mac)
{
    return mac.toString();
}

// The id must belong to a QLabel of this dialog, since the lookup result is used directly. It also
// works after exec() has returned, as long as the dialog object exists.
QString textOf(const QWidget *dialog, int id)
{
    return DialogBuilder::find<QLabel>(dialog, id)->text();
}

// exec() with the action queued inside it; a dialog that never closes is ended after
// the time (exec() then returns -100).
int execWith(DlgProcess &dialog, const std::function<void()> &action = {}, int limitMs = 60000)
{
    // A zero timer fires once exec() has started its event loop, so the action finds the dialog
    // already running. The action may wait with QTest::qWaitFor(), which keeps processing events,
    // so the dialog stays live under it.
    if (action)
        QTimer::singleShot(0, &dialog, action);
    // The flag is raised before done(), so the operation is asked to stop before the dialog ends.
    // The dialog is the timer's context object: destroying it cancels the timer, and a dialog that
    // finished early is not touched later.
    QTimer::singleShot(limitMs, &dialog, [&dialog] {
        testContext().AbortFlag = 1;
        dialog.done(-100);
    });
    return dialog.exec();
}

// Writes straight into the shared context, and the values last until init() sets 2, 10 and 20
// again. The cycle count decides how many search requests go out: 2 gives the two FOND lines one
// test counts, 40 gives a search long enough to interrupt.
void useSettings(int cycles, int polls, int delayMsec)
{
    ToolSettingValues &settings = testContext().settings;
    settings.MaxSendCmdLoopCount = cycles;
    settings.MaxRecvLoopCount = polls;
    settings.RecvDelay_msec = delayMsec;
    settings.ALL_HOST_SCAN = 1;
    settings.USE_BC_CFG = 1;
    settings.USE_BC_FUP = 0;
}

// How a firmware update shows.
DlgProcess::Presentation firmwareLook()
{
    return {DlgProcess::Look::Transfer, QStringLiteral("ファームの書き込み中"), {}};
}
} // namespace

// The dialog running the real exchanges, with their real pauses, against nq48-sim in
// the lab's device namespace.
class TestDlgProcessLab : public QObject
{
    Q_OBJECT

private:
    // A search through the dialog, as the search command runs it.
    static DlgProcess::Presentation searchLook()
    {
        return {DlgProcess::Look::Busy, QStringLiteral("NQ48の検索中   "),
                QStringLiteral("しばらくお待ちください...")};
    }
    // Returns what exec() gave, not how the operation ended. In the Escape tests this is still
    // IDC_OK, so callers read dialog.resultCode() as well.
    static int search(DlgProcess &dialog, const std::function<void()> &action = {})
    {
        return execWith(dialog, action);
    }

    // Fills the table with the simulator's units.
    static bool searchFirst(int expected)
    {
        SearchOperation searchAll{QByteArray()};
        DlgProcess dialog(testContext(), searchAll, searchLook());
        // The exact count matters: a missing unit or a leftover entry makes this false. Callers
        // wrap it in QVERIFY, so a test ends here before it builds an operation from a
        // DeviceTable[0] that was not filled.
        return search(dialog) == IDC_OK && dialog.resultCode() == RESULT_OK &&
               testContext().DeviceCount == expected;
    }

private slots:
    // A skip here skips the whole class, so on a machine without the namespaces no test tries to
    // start the simulator.
    void initTestCase()
    {
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
        QVERIFY(SimProcess::addDeviceAddress(SecondAddress));
    }

    // Runs before every test function and data row. It empties the table and clears the chosen PC
    // address, so a search does not depend on what the previous test found or selected.
    void init()
    {
        TestSupport::clearSettings();
        testContext().ReleaseDeviceTable();
        testContext().SelectedHostIp = Ipv4Address();
        useSettings(2, 10, 20);
    }

    // Runs after a failed test too, where a QVERIFY or QCOMPARE returned from the middle of the
    // function.
    void cleanup() { testContext().ReleaseDeviceTable(); }

    void searchFindsTheSimulatorsUnits()
    {
        SimProcess sim;
        QVERIFY2(sim.start({firstUnit(), secondUnit()}), qPrintable(sim.errorText()));
        // Left over from an earlier search: the new one starts from an empty table.
        testContext().DeviceTable[5].state = DeviceEntry::StateAnswered;
        testContext().DeviceTable[5].block = DeviceInfoBlock(QByteArray(187, 'z'));
        // The count covers the planted entry at index 5, so the table looks like the result of a
        // search that found six units.
        testContext().DeviceCount = 6;

        SearchOperation searchAll{QByteArray()};
        DlgProcess dialog(testContext(), searchAll, searchLook());
        QCOMPARE(search(dialog), int(IDC_OK));
        QCOMPARE(dialog.resultCode(), int(RESULT_OK));
        QCOMPARE(testContext().DeviceCount, 2);
        QStringList macs;
        for (int i = 0; i < testContext().DeviceCount; ++i) {
            QCOMPARE(testContext().DeviceTable[i].state, DeviceEntry::StateAnswered);
            // The PC address recorded in the entry is the one the search went out from, not the
            // address of the unit.
            QCOMPARE(testContext().DeviceTable[i].hostIpAddress, NetLab::pcAddress());
            QVERIFY(testContext().DeviceTable[i].block.isValid());
            macs << macText(testContext().DeviceTable[i].macAddress);
        }
        // The units may answer in either order, so the addresses are sorted before the comparison.
        macs.sort();
        QCOMPARE(macs, (QStringList{FirstMac, SecondMac}));
        // Entry 5 lies beyond the two new units, so no answer overwrites it. Its block is null
        // only if the search cleared the old entries and did not merely reset the count.
        QVERIFY(testContext().DeviceTable[5].block.isNull());
        // Both send cycles ran, each with the blank password.
        const QList<QJsonObject> requests = sim.logLines(QStringLiteral("FOND"));
        QCOMPARE(requests.size(), 2);
        // Four command letters and eight spaces: the empty password goes out padded to its full
        // eight characters.
        QCOMPARE(SimProcess::bytesOf(requests[0]), QByteArray("FOND        "));
    }

    void escapeDuringSearchKeepsWhatWasFound()
    {
        SimProcess sim;
        QVERIFY2(sim.start({firstUnit()}), qPrintable(sim.errorText()));
        useSettings(40, 10, 20); // about 12 seconds in all

        SearchOperation searchAll{QByteArray()};
        DlgProcess dialog(testContext(), searchAll, searchLook());
        bool secondCycle = false;
        QElapsedTimer sinceEscape;
        // The checks stay outside the lambda, because a failing QVERIFY inside would return from
        // the lambda alone and leave the dialog running. If the wait times out, Escape is sent all
        // the same and secondCycle reports the failure afterwards.
        const int returned = search(dialog, [&] {
            // The first cycle's answers are in once the second request goes out.
            secondCycle = QTest::qWaitFor(
                [&] { return sim.logLines(QStringLiteral("FOND")).size() >= 2; }, 10000);
            sinceEscape.start();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        const qint64 stopMs = sinceEscape.elapsed();
        QVERIFY(secondCycle);
        QCOMPARE(returned, int(IDC_OK));
        // A stopped search counts as a success and keeps its finds, unlike a stopped firmware
        // transfer, which ends in RESULT_ABORTED.
        QCOMPARE(dialog.resultCode(), int(RESULT_OK));
        QCOMPARE(testContext().DeviceCount, 1);
        QCOMPARE(macText(testContext().DeviceTable[0].macAddress), FirstMac);
        QVERIFY2(stopMs < TestSupport::timeLimitMs(2000), qPrintable(QString::number(stopMs)));
        // Far below the 40 requests of a full run, so the stop did cut the search short.
        QVERIFY(sim.logLines(QStringLiteral("FOND")).size() < 10);
    }

    void firmwareGoesThroughWithProgress()
    {
        SimProcess sim;
        QVERIFY2(sim.start({firstUnit()}), qPrintable(sim.errorText()));
        QVERIFY(searchFirst(1));

        // 6000 bytes make two chunks, 5120 and 880. After the first the dialog shows 5120/6000, or
        // 85.3 %, which is the value looked for among the samples below.
        QByteArray image(6000, '\0');
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(i * 7);
        FirmwareOperation transfer(testContext().DeviceTable[0], image);
        DlgProcess dialog(testContext(), transfer, firmwareLook());
        QStringList percents;
        QElapsedTimer clock;
        clock.start();
        const int returned = execWith(dialog, [&] {
            // Sample the percentage while the transfer runs.
            (void)QTest::qWaitFor(
                [&] {
                    const QString shown = textOf(&dialog, IDC_FIRMWARE_PERCENT);
                    // The condition doubles as the sampler, since qWaitFor() calls it again and
                    // again. Empty text from before the first progress report is skipped, and a
                    // value is stored once for as long as it stays the same.
                    if (!shown.isEmpty() && (percents.isEmpty() || percents.last() != shown))
                        percents << shown;
                    // The wait has to end when the dialog hides. It runs on top of exec()'s own
                    // event loop, so exec() could not return before this wait does.
                    return !dialog.isVisible();
                },
                20000);
        });
        const qint64 tookMs = clock.elapsed();
        QCOMPARE(returned, int(IDC_OK));
        QCOMPARE(dialog.resultCode(), int(RESULT_OK));
        QCOMPARE(textOf(&dialog, IDC_FIRMWARE_PERCENT), QStringLiteral("100.0 %"));
        QCOMPARE(textOf(&dialog, IDC_FIRMWARE_BYTES), QStringLiteral("(6000/6000)"));
        QVERIFY2(percents.contains(QStringLiteral("85.3 %")), qPrintable(percents.join(u'|')));
        // Announce, length, two chunks and the end pause, then the worker's own pause.
        QVERIFY2(tookMs >= 300 + 300 + 2 * 400 + 1000 + 500, qPrintable(QString::number(tookMs)));

        // The simulator may write its TCP line a little after the dialog has closed, so the log is
        // polled for up to five seconds.
        QVERIFY(QTest::qWaitFor(
            [&] {
                for (const QJsonObject &line : sim.logLines())
                    if (line.value(QStringLiteral("proto")).toString() == QLatin1String("tcp"))
                        return true;
                return false;
            },
            5000));
        // This loop would also pass on a log without a TCP line; the wait above is what proves
        // there is one.
        for (const QJsonObject &line : sim.logLines()) {
            if (line.value(QStringLiteral("proto")).toString() != QLatin1String("tcp"))
                continue;
            QCOMPARE(line.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
            QCOMPARE(line.value(QStringLiteral("image")).toInt(), 6000);
        }
    }

    // Both ways of leaving stop the monitor, but the result code tells them apart: the button
    // gives RESULT_OK, Escape gives RESULT_FAILED.
    void pinMonitorShowsReportsUntilStopped_data()
    {
        QTest::addColumn<bool>("byButton");
        QTest::addColumn<int>("result");
        QTest::newRow("close button") << true << int(RESULT_OK);
        QTest::newRow("escape") << false << int(RESULT_FAILED);
    }

    void pinMonitorShowsReportsUntilStopped()
    {
        QFETCH(bool, byButton);
        QFETCH(int, result);
        SimProcess sim;
        QVERIFY2(sim.start({firstUnit(QStringLiteral("pins=100"))}), qPrintable(sim.errorText()));
        QVERIFY(searchFirst(1));

        PinMonitorOperation monitor(testContext().DeviceTable[0]);
        DlgProcess dialog(
            testContext(), monitor,
            {DlgProcess::Look::PinMonitor, QStringLiteral("ＲＳ２３２Ｃ ピン モニター"), {}});
        bool reported = false;
        QString cts;
        QString time;
        QElapsedTimer sinceStop;
        const int returned = execWith(dialog, [&] {
            // The time label is empty until the first pin report arrives, so text in it means a
            // report has been shown. The labels are copied before the stop and therefore show the
            // running monitor.
            reported =
                QTest::qWaitFor([&] { return !textOf(&dialog, IDC_PIN_TIME).isEmpty(); }, 5000);
            cts = textOf(&dialog, IDC_PIN_CTS);
            time = textOf(&dialog, IDC_PIN_TIME);
            sinceStop.start();
            if (byButton)
                QTest::mouseClick(DialogBuilder::find<QPushButton>(&dialog, IDC_OK),
                                  Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        const qint64 stopMs = sinceStop.elapsed();
        QVERIFY(reported);
        QVERIFY2(cts == QLatin1String(" CTS: 0") || cts == QLatin1String(" CTS: 1"),
                 qPrintable(cts));
        // Hours may have one or two digits, and the fraction is two digits followed by a fixed 0.
        // "(9:05:07.340)" matches, "(9:05:07.345)" does not.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\(\\d{1,2}:\\d\\d:\\d\\d\\.\\d\\d0\\)$"))
                     .match(time)
                     .hasMatch(),
                 qPrintable(time));
        QCOMPARE(returned, int(IDC_OK));
        QCOMPARE(dialog.resultCode(), result);
        // Up to the monitor's one-second wait, then the worker's 500 ms.
        QVERIFY2(stopMs >= 500 && stopMs < TestSupport::timeLimitMs(2500),
                 qPrintable(QString::number(stopMs)));
    }

    void escapeStopsTheFirmwareBeforeTheNextChunk()
    {
        SimProcess sim;
        QVERIFY2(sim.start({firstUnit()}), qPrintable(sim.errorText()));
        QVERIFY(searchFirst(1));

        // Five full chunks of 5120 bytes, so each one moves the display by exactly 20 %.
        const QByteArray image(5 * 5120, '\x5a');
        FirmwareOperation transfer(testContext().DeviceTable[0], image);
        DlgProcess dialog(testContext(), transfer, firmwareLook());
        QString percentAtEscape;
        const int returned = execWith(dialog, [&] {
            (void)QTest::qWaitFor(
                [&] { return textOf(&dialog, IDC_FIRMWARE_PERCENT) == QLatin1String("20.0 %"); },
                10000);
            // Read again right before the key press: if the wait timed out, the comparison after
            // exec() shows the value that was there instead.
            percentAtEscape = textOf(&dialog, IDC_FIRMWARE_PERCENT);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(percentAtEscape, QStringLiteral("20.0 %"));
        QCOMPARE(returned, int(IDC_OK));
        QCOMPARE(dialog.resultCode(), int(RESULT_ABORTED));
        // At most the chunk already under way went out after the stop.
        const QString shown = textOf(&dialog, IDC_FIRMWARE_PERCENT);
        // 20.0 % means the second chunk had not started when the stop came, 40.0 % that it was
        // already on its way and was completed.
        QVERIFY2(shown == QLatin1String("20.0 %") || shown == QLatin1String("40.0 %"),
                 qPrintable(shown));
    }

    void writeThenResetTheFoundUnit()
    {
        SimProcess sim;
        QVERIFY2(sim.start({firstUnit()}), qPrintable(sim.errorText()));
        QVERIFY(searchFirst(1));

        WriteConfigOperation writeConfig(testContext().DeviceTable[0]);
        DlgProcess write(
            testContext(), writeConfig,
            {DlgProcess::Look::Busy, QStringLiteral("設定情報をデバイスに書き込み中"), {}});
        QElapsedTimer clock;
        clock.start();
        // No action is queued, so the dialog has to close by itself when the exchange ends;
        // otherwise the 60 second limit returns -100 and this comparison fails.
        QCOMPARE(execWith(write), int(IDC_OK));
        QCOMPARE(write.resultCode(), int(RESULT_OK));
        // The worker's pauses around the exchange.
        QVERIFY2(clock.elapsed() >= 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(sim.waitForLog(QStringLiteral("SETS"), 1));

        // Takes a pointer into the device table, so the table must stay filled until the reset
        // dialog has returned.
        FactoryResetOperation factoryReset(testContext().DeviceTable[0].macAddress,
                                           &testContext().DeviceTable[0], false);
        DlgProcess reset(
            testContext(), factoryReset,
            {DlgProcess::Look::Busy, QStringLiteral("ファクトリーリセットを実行中"), {}});
        QCOMPARE(execWith(reset), int(IDC_OK));
        QCOMPARE(reset.resultCode(), int(RESULT_OK));
        QVERIFY(sim.waitForLog(QStringLiteral("REST"), 1));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output is included here,
// after the full definition.
QTEST_MAIN(TestDlgProcessLab)
#include "tst_dlgprocess_lab.moc"
