/*
 * Runs the firmware transfer end to end against a simulated unit and checks it from both sides.
 * The operation reports through a message sink and its recorded pauses, while the simulator's log
 * shows which datagram and which byte stream arrived. Each test starts the simulator if it needs
 * one, runs the exchange to its end and then compares the two views. The tests share one timing
 * object, whose sleep hook lets them act in the middle of an exchange, so its state and the abort
 * flag are reset before each test.
 */
#include "CoreSeams.h"
#include "ExchangeTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"

#include "TestContext.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/ResultCodes.h"
#include "core/settings/ToolSettings.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>
#include <QUdpSocket>

using namespace ExchangeTest;

// The firmware transfer against the simulator.
namespace {

using Progress = QList<QPair<quint32, qint64>>;

const Mac UnitMac = mac("00:80:6D:00:00:01");
const QString UnitAddress = QStringLiteral("10.48.0.2");

// The pattern repeats every 251 bytes, which does not divide the 5120-byte chunk. Byte 5120 is
// therefore 100 where byte 0 is 0, so a second chunk that wrongly restarts at the beginning of the
// image shows up in the comparison.
QByteArray image(int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

DeviceEntry unitEntry()
{
    DeviceEntry entry;
    entry.block = block(UnitMac, NetLab::deviceAddress());
    entry.block.bytes().append("tail"); // kept in the copy, never sent
    entry.ipAddress = NetLab::deviceAddress();
    entry.macAddress = UnitMac;
    entry.hostIpAddress = NetLab::pcAddress();
    entry.state = DeviceEntry::StateAnswered;
    return entry;
}

// Each pair is the bytes sent so far and the total length. Other message types are dropped, so
// they cannot make a comparison fail.
Progress progressOf(MessageSink &sink)
{
    Progress progress;
    for (const MessageSink::Message &m : sink.take()) {
        if (m.type == MessageSink::FirmwareProgress)
            progress << qMakePair(m.wParam, m.lParam);
    }
    return progress;
}

// The stream the simulator logged once the connection closed.
QJsonObject streamLine(const SimProcess &sim)
{
    // The log is written by another process and may lag behind the end of the exchange, hence the
    // polling. After five seconds the result is an empty object, whose missing values make the
    // caller's comparisons fail instead of hanging the test.
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        for (const QJsonObject &line : sim.logLines()) {
            if (line.value(QStringLiteral("proto")).toString() == QLatin1String("tcp"))
                return line;
        }
        QTest::qWait(20);
    }
    return {};
}

} // namespace

class TestFirmwareLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
    }
    void init()
    {
        useSettings(3, 6, 16);
        m_seams.setTiming(&m_timing);
        // The hooks below test for an exact count of a pause length, so counts left from an
        // earlier test would make them miss their moment.
        m_timing.clear();
        m_timing.realSleep = false;
        m_timing.onSleep = nullptr;
        // stopMidImage() leaves the flag raised; without this the next transfer would start
        // already aborted.
        testContext().AbortFlag = 0;
    }
    void cleanup()
    {
        m_seams.reset();
        m_sim.stop();
    }

    void transfer_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("broadcast");
        QTest::addColumn<Progress>("progress");
        QTest::addColumn<QList<int>>("pauses");
        QTest::addColumn<QString>("announcedTo");
        // An exact multiple of the chunk size must not produce an empty extra chunk: there is one
        // 400 ms pause, and the total is reported once for the chunk and once more at the end.
        QTest::newRow("5120 bytes, one chunk")
            << 5120 << 0 << Progress{{0, 5120}, {5120, 5120}, {5120, 5120}}
            << QList<int>{300, 300, 400, 1000} << UnitAddress;
        // 5121 bytes split into 5120 and 1, which gives two 400 ms pauses and the progress values
        // 0, 5120, 5121 and the closing 5121.
        QTest::newRow("5121 bytes, two chunks")
            << 5121 << 0 << Progress{{0, 5121}, {5120, 5121}, {5121, 5121}, {5121, 5121}}
            << QList<int>{300, 300, 400, 400, 1000} << UnitAddress;
        QTest::newRow("1 byte, announced by broadcast")
            << 1 << 1 << Progress{{0, 1}, {1, 1}, {1, 1}} << QList<int>{300, 300, 400, 1000}
            << QStringLiteral("255.255.255.255");
    }
    void transfer()
    {
        QFETCH(int, length);
        QFETCH(int, broadcast);
        QFETCH(Progress, progress);
        QFETCH(QList<int>, pauses);
        QFETCH(QString, announcedTo);
        QVERIFY(m_sim.start({deviceSpec(UnitMac, UnitAddress)}));
        testContext().settings.USE_BC_FUP = broadcast;
        const DeviceEntry before = unitEntry();
        const QByteArray bytes = image(length);
        MessageSink sink;
        // The pause after the announcement lets the unit take it before the stream.
        m_timing.onSleep = [this](int msec) {
            // Recorded pauses take no real time, so the hook does the waiting, and only at the
            // first 300 ms pause. Otherwise the stream could overtake the announcement.
            if (msec == 300 && m_timing.count(300) == 1)
                m_sim.waitForLog(QStringLiteral("FIRM"), 1);
        };

        FirmwareOperation transfer(before, bytes);
        QCOMPARE(transfer.exchange(testContext(), sink), int(RESULT_OK));
        QCOMPARE(progressOf(sink), progress);
        QCOMPARE(m_timing.sleeps(), pauses);
        QVERIFY(transfer.unit().block == before.block);

        const QList<QJsonObject> firm = m_sim.logLines(QStringLiteral("FIRM"));
        QCOMPARE(firm.size(), 1);
        QCOMPARE(firm.first().value(QStringLiteral("from")).toString(),
                 NetLab::pcAddressText() + QStringLiteral(":5003"));
        QCOMPARE(firm.first().value(QStringLiteral("to")).toString(), announcedTo);
        // FIRM takes the place of the block's first four bytes, and bytes 4 to 186 follow
        // unchanged.
        QCOMPARE(SimProcess::bytesOf(firm.first()), "FIRM" + before.block.bytes().mid(4, 183));

        const QJsonObject stream = streamLine(m_sim);
        // The stream goes to the unit's own address even when the announcement was broadcast.
        QCOMPARE(stream.value(QStringLiteral("to")).toString(), UnitAddress);
        QCOMPARE(stream.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
        QVERIFY(stream.value(QStringLiteral("announced")).toBool());
        // The stream opens with the image length as four bytes, highest first: 5121 is hex 1401,
        // padded to 00001401, so 00 00 14 01 is sent.
        const QByteArray lengthBytes =
            QByteArray::fromHex(QByteArray::number(length, 16).rightJustified(8, '0'));
        QCOMPARE(SimProcess::bytesOf(stream), lengthBytes + bytes);
    }

    // Another program on UDP port 5003 of the PC address: nothing reaches the unit.
    void portHeld()
    {
        QVERIFY(m_sim.start({deviceSpec(UnitMac, UnitAddress)}));
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress(NetLab::pcAddress().toUInt32()), 5003));
        const QByteArray bytes = image(100);
        MessageSink sink;
        FirmwareOperation transfer(unitEntry(), bytes);
        QCOMPARE(transfer.exchange(testContext(), sink), int(RESULT_ERR_SEND));
        // Gives a stray datagram time to reach the log before it is checked for being empty.
        QTest::qWait(200);
        QVERIFY(m_sim.logLines().isEmpty());
        QVERIFY(progressOf(sink).isEmpty());
    }

    void noConnection_data()
    {
        QTest::addColumn<QString>("switches"); // empty: no simulator
        QTest::addColumn<QString>("address");
        QTest::newRow("nothing listens") << QString() << UnitAddress;
        QTest::newRow("unit refuses") << QStringLiteral("silent") << UnitAddress;
        QTest::newRow("no such host") << QString() << QStringLiteral("10.48.0.99");
    }
    void noConnection()
    {
        QFETCH(QString, switches);
        QFETCH(QString, address);
        if (!switches.isEmpty())
            QVERIFY(m_sim.start({deviceSpec(UnitMac, UnitAddress, switches)}));
        DeviceEntry entry = unitEntry();
        entry.ipAddress = NetLab::toAddress(address);
        const QByteArray bytes = image(100);
        MessageSink sink;
        FirmwareOperation transfer(entry, bytes);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(transfer.exchange(testContext(), sink), int(RESULT_ERR_CONNECT));
        // The pauses are not slept here, so this bounds the connection attempt itself.
        QVERIFY(timer.elapsed() < 10500);
        // Even the initial report of 0 bytes comes only once the connection stands.
        QVERIFY(progressOf(sink).isEmpty());
    }

    // A stop between chunks closes the connection after the last whole one.
    void stopMidImage()
    {
        QVERIFY(m_sim.start({deviceSpec(UnitMac, UnitAddress)}));
        m_timing.onSleep = [this](int msec) {
            // Raises the flag when the second chunk pause is recorded, so 10240 of the 20480
            // announced bytes arrive and the closing progress report is missing.
            if (msec == 400 && m_timing.count(400) == 2)
                testContext().AbortFlag = 1;
        };
        const int length = 4 * 5120;
        MessageSink sink;
        FirmwareOperation transfer(unitEntry(), image(length));
        QCOMPARE(transfer.exchange(testContext(), sink), int(RESULT_ABORTED));
        QCOMPARE(progressOf(sink), (Progress{{0, length}, {5120, length}, {10240, length}}));
        const QJsonObject stream = streamLine(m_sim);
        QCOMPARE(stream.value(QStringLiteral("image")).toInt(), 10240);
        QCOMPARE(stream.value(QStringLiteral("result")).toString(),
                 QStringLiteral("length mismatch"));
    }

    // The real pauses: 300 + 300 + 400 per chunk + 1000 ms.
    void realTiming()
    {
        m_seams.setTiming(nullptr);
        QVERIFY(m_sim.start({deviceSpec(UnitMac, UnitAddress)}));
        MessageSink sink;
        FirmwareOperation transfer(unitEntry(), image(5121));
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(transfer.exchange(testContext(), sink), int(RESULT_OK));
        const qint64 elapsed = timer.elapsed();
        // Two chunks give 300 + 300 + 2 * 400 + 1000 = 2400 ms; the upper bound leaves 500 ms for
        // everything else.
        QVERIFY2(elapsed >= 2400 && elapsed < 2900,
                 qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        QCOMPARE(progressOf(sink).size(), 4);
        QCOMPARE(streamLine(m_sim).value(QStringLiteral("result")).toString(),
                 QStringLiteral("ok"));
    }

private:
    SimProcess m_sim;
    RecordingTiming m_timing;
    // Declared after m_timing and so destroyed before it, which keeps the pointer passed to
    // setTiming() valid for as long as this object exists.
    CoreSeams m_seams;
};

QTEST_GUILESS_MAIN(TestFirmwareLab)
#include "tst_firmware_lab.moc"
