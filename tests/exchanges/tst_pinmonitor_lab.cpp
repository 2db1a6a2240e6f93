#include "CoreSeams.h"
#include "ExchangeTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/PinMonitorOperation.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/settings/ToolSettings.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QUdpSocket>
#include <algorithm>
#include <memory>

using namespace ExchangeTest;

// The pin monitor listening to simulated units that report their pin states.
namespace {

const QString PcAddress = QStringLiteral("10.48.0.1");
const QString MarkerAddress = QStringLiteral("10.48.0.201"); // a PC-side sender of the test
const QByteArray Marker("SCPSmark");
constexpr quint32 MarkerWord = 0x6B72616Du;
// The monitor notices a stop at the end of its one-second wait. The bound only has to
// tell that from a monitor that never stops: a loaded two-core machine running the
// sanitizer build can keep the thread from the CPU for seconds.
constexpr qint64 StopBoundMs = 1000 + 9000;

Mac unitMac(int n)
{
    MacAddress::Bytes bytes = mac("00:80:6D:00:00:00").bytes();
    bytes[5] = static_cast<quint8>(n);
    return Mac(bytes);
}

bool sendMarker()
{
    QUdpSocket socket;
    return socket.bind(QHostAddress(NetLab::toAddress(MarkerAddress).toUInt32()), 0) &&
           socket.writeDatagram(Marker, QHostAddress(NetLab::pcAddress().toUInt32()), 5003) ==
               Marker.size();
}

// The monitor on a worker thread, as the progress dialog runs it.
class Monitor
{
public:
    Monitor(const DeviceEntry &entry, MessageSink &sink)
        : m_monitor(entry), m_thread(QThread::create([this, &sink] {
              m_result = m_monitor.exchange(testContext(), sink);
          }))
    {
        m_thread->start();
    }
    ~Monitor() { stop(); }

    // Milliseconds from the stop request to the end of the monitor.
    qint64 stop()
    {
        QElapsedTimer timer;
        timer.start();
        testContext().AbortFlag = 1;
        m_thread->wait();
        return timer.elapsed();
    }
    int result() const { return m_result; }

private:
    PinMonitorOperation m_monitor;
    std::unique_ptr<QThread> m_thread;
    int m_result = 0;
};

// Collects messages for the given time, or until the marker when untilMarker.
QList<MessageSink::Message> collect(MessageSink &sink, int msec, bool untilMarker)
{
    QList<MessageSink::Message> messages;
    const QDeadlineTimer deadline(msec);
    while (!deadline.hasExpired()) {
        QTest::qWait(10);
        messages += sink.take();
        if (untilMarker && std::any_of(messages.begin(), messages.end(),
                                       [](const auto &m) { return m.wParam == MarkerWord; }))
            break;
    }
    return messages;
}

} // namespace

class TestPinMonitorLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
        QVERIFY(SimProcess::addDeviceAddress(QStringLiteral("10.48.0.3")));
        QVERIFY(addPcAddress(MarkerAddress));
    }
    void init()
    {
        useSettings(1, 6, 16);
        m_seams.setTiming(&m_timing);
        m_timing.fixedTime = QTime(13, 5, 9, 347);
        testContext().AbortFlag = 0;
        testContext().ReleaseDeviceTable();
    }
    void cleanup()
    {
        m_seams.reset();
        testContext().AbortFlag = 0;
        m_sim.stop();
    }

    // Reports count from the selected unit only: its address or the one it answered
    // the search from; the test's markers come from the other of the two.
    void reports_data()
    {
        QTest::addColumn<QStringList>("switches"); // per unit, 10.48.0.2 first
        QTest::addColumn<bool>("markerIsDeviceAddress");
        QTest::addColumn<bool>("shown");
        QTest::newRow("8-byte reports") << QStringList{QStringLiteral("pins=40")} << false << true;
        QTest::newRow("longer reports")
            << QStringList{QStringLiteral("pins=40,pins-len=12")} << false << true;
        QTest::newRow("7-byte reports")
            << QStringList{QStringLiteral("pins=40,pins-len=7")} << false << false;
        QTest::newRow("from the search answer's sender")
            << QStringList{QStringLiteral("pins=40")} << true << true;
        QTest::newRow("another unit's reports")
            << QStringList{QString(), QStringLiteral("pins=40")} << false << false;
    }
    void reports()
    {
        if (TestSupport::underWine())
            QSKIP(TestSupport::WineBindsTheAdapter);
        QFETCH(QStringList, switches);
        QFETCH(bool, markerIsDeviceAddress);
        QFETCH(bool, shown);
        QStringList specs;
        for (int n = 0; n < switches.size(); ++n)
            specs << deviceSpec(unitMac(n + 1), QStringLiteral("10.48.0.%1").arg(n + 2),
                                switches.at(n));
        QVERIFY(m_sim.start(specs));
        // The units report to the PC address that last reached them: search for them
        // there, and only there.
        testContext().settings.ALL_HOST_SCAN = 0;
        testContext().SelectedHostIp = NetLab::pcAddress();
        SearchOperation search{QByteArray()};
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        QVERIFY(search.foundCount() >= 1);
        DeviceEntry entry;
        for (const DeviceEntry &found : testContext().DeviceTable) {
            if (found.macAddress == unitMac(1))
                entry = found;
        }
        QCOMPARE(entry.answerSenderAddress, NetLab::deviceAddress());
        if (markerIsDeviceAddress)
            entry.ipAddress = NetLab::toAddress(MarkerAddress); // as after a new address
        else
            entry.answerSenderAddress = NetLab::toAddress(MarkerAddress);

        MessageSink sink;
        Monitor monitor(entry, sink);
        QList<MessageSink::Message> messages;
        for (int i = 0; i < 100 && messages.isEmpty(); ++i) {
            QVERIFY(sendMarker());
            messages = collect(sink, 30, true);
        }
        QVERIFY(!messages.isEmpty());
        messages = collect(sink, 400, false);
        QVERIFY(sendMarker());
        const QList<MessageSink::Message> tail = collect(sink, 2000, true);
        QVERIFY(std::any_of(tail.begin(), tail.end(),
                            [](const auto &m) { return m.wParam == MarkerWord; }));
        messages += tail;
        int reports = 0;
        for (const MessageSink::Message &m : messages) {
            QCOMPARE(m.type, MessageSink::PinState);
            QCOMPARE(m.lParam, qint64(0x0D050922)); // 13:05:09.34
            if (m.wParam == MarkerWord)
                continue;
            ++reports;
            for (int shift = 0; shift < 32; shift += 8) {
                const quint32 state = (m.wParam >> shift) & 0xFF;
                QVERIFY(state == '0' || state == '1');
            }
        }
        QCOMPARE(reports > 0, shown);
        const qint64 stopped = monitor.stop();
        QVERIFY2(stopped < StopBoundMs, qPrintable(QStringLiteral("%1 ms").arg(stopped)));
        QCOMPARE(monitor.result(), int(RESULT_FAILED));
    }

    // No reports at all: the monitor still ends within about a second of the stop.
    void stopWithoutReports()
    {
        m_seams.setTiming(nullptr);
        DeviceEntry entry;
        entry.hostIpAddress = NetLab::pcAddress();
        entry.ipAddress = NetLab::deviceAddress();
        MessageSink sink;
        Monitor monitor(entry, sink);
        QTest::qWait(1500);
        const qint64 stopped = monitor.stop();
        QVERIFY2(stopped < StopBoundMs, qPrintable(QStringLiteral("%1 ms").arg(stopped)));
        QCOMPARE(monitor.result(), int(RESULT_FAILED));
        QVERIFY(sink.take().isEmpty());
    }

    void portHeld()
    {
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress(NetLab::pcAddress().toUInt32()), 5003));
        DeviceEntry entry;
        entry.hostIpAddress = NetLab::pcAddress();
        PinMonitorOperation monitor(entry);
        QCOMPARE(monitor.exchange(testContext(), noObserver()), int(RESULT_ERR_BIND));
    }

private:
    SimProcess m_sim;
    RecordingTiming m_timing;
    CoreSeams m_seams;
};

QTEST_GUILESS_MAIN(TestPinMonitorLab)
#include "tst_pinmonitor_lab.moc"
