#include "CoreSeams.h"
#include "ExchangeTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"

#include "TestContext.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/protocol/WriteConfigOperation.h"
#include "core/settings/ToolSettings.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QMutex>
#include <QTest>
#include <QWaitCondition>
#include <atomic>
#include <thread>

using namespace ExchangeTest;

// Operations side by side on different simulated units, all with the test's one context:
// two configuration writes and a firmware transfer, each on its own thread and reporting
// to its own observer.
namespace {

constexpr int Polls = 6;
constexpr int Delay = 16;
constexpr int ChunkSize = 5120;
// The operations take a few seconds; the rest is room for a loaded machine.
constexpr int WaitMsec = 15000;

Mac unitMac(int n)
{
    MacAddress::Bytes bytes = mac("00:80:6D:00:00:00").bytes();
    bytes[5] = static_cast<quint8>(n);
    return Mac(bytes);
}

QString unitAddress(int n)
{
    return QStringLiteral("10.48.0.%1").arg(n + 1); // unit 1 is the lab's 10.48.0.2
}

QByteArray image(int length)
{
    QByteArray bytes(length, '\0');
    for (int i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(i % 251);
    return bytes;
}

// Set once on one thread, awaited on others.
class Event
{
public:
    void set()
    {
        QMutexLocker lock(&m_mutex);
        m_set = true;
        m_changed.wakeAll();
    }
    bool wait(int msec)
    {
        QMutexLocker lock(&m_mutex);
        const QDeadlineTimer deadline(msec);
        while (!m_set) {
            if (!m_changed.wait(&m_mutex, deadline))
                return m_set;
        }
        return true;
    }

private:
    QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_set = false;
};

// The transfer's observer. Left alone, the writes could be over before the stream
// opens; so they start once it is open, and the transfer waits after its first chunk
// until both are over: the writes run while the unit's connection is in use.
class HeldTransferSink : public MessageSink
{
public:
    Event streaming;
    Event writesOver;
    std::atomic<bool> heldUntilWritesOver{false};

    void progress(qint32 sent, qint32 total) override
    {
        MessageSink::progress(sent, total);
        streaming.set();
        if (sent > 0 && !m_held) {
            m_held = true;
            heldUntilWritesOver = writesOver.wait(WaitMsec);
        }
    }
    void finished(int result) override
    {
        MessageSink::finished(result);
        streaming.set(); // a transfer that never streamed keeps no write waiting
    }

private:
    bool m_held = false; // the transfer's thread alone touches it
};

// When an operation's run() began and ended, on the test's clock.
struct Span
{
    qint64 start = -1;
    qint64 end = -1;
};

// "progress SENT/TOTAL" and "end RESULT", one per report.
QStringList described(const QList<MessageSink::Message> &messages)
{
    QStringList result;
    for (const MessageSink::Message &m : messages) {
        switch (m.type) {
        case MessageSink::FirmwareProgress:
            result << QStringLiteral("progress %1/%2").arg(m.wParam).arg(m.lParam);
            break;
        case MessageSink::PinState:
            result << QStringLiteral("pins %1").arg(m.wParam, 8, 16, QLatin1Char('0'));
            break;
        case MessageSink::ProcessEnd:
            result << QStringLiteral("end %1").arg(qint32(m.wParam));
            break;
        }
    }
    return result;
}

// A new search of every unit: true when it finds count of them.
bool searchAll(int count)
{
    SearchOperation search{QByteArray()};
    return search.run(testContext(), noObserver()) == RESULT_OK &&
           testContext().DeviceCount == count;
}

DeviceEntry listed(const Mac &mac)
{
    for (const DeviceEntry &entry : testContext().DeviceTable) {
        if (entry.state == DeviceEntry::StateAnswered && entry.macAddress == mac)
            return entry;
    }
    return {};
}

quint16 portOf(const DeviceEntry &entry)
{
    return entry.block.number(DeviceInfoBlock::localPort);
}

QString nameOf(const DeviceEntry &entry)
{
    DeviceInfoBlock block = entry.block; // reading a text field tidies the block
    return block.readText(DeviceInfoBlock::domainName);
}

// The stream the simulator logged once the connection closed.
QJsonObject streamLine(const SimProcess &sim)
{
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

class TestConcurrentLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
        for (int n = 2; n <= 3; ++n)
            QVERIFY(SimProcess::addDeviceAddress(unitAddress(n)));
    }
    void init()
    {
        useSettings(3, Polls, Delay);
        testContext().AbortFlag = 0;
    }
    void cleanup()
    {
        m_seams.reset();
        m_sim.stop();
    }

    // Units 1 and 2 each take their own new setting while unit 3 takes an image.
    void writesBesideFirmware_data()
    {
        QTest::addColumn<quint16>("port");    // unit 1's new local port
        QTest::addColumn<QByteArray>("name"); // unit 2's new domain name
        QTest::addColumn<int>("length");      // of unit 3's image
        QTest::newRow("image in three chunks")
            << quint16(4001) << QByteArray("second.example") << 2 * ChunkSize + 1760;
        QTest::newRow("image in one chunk") << quint16(10005) << QByteArray("nq48-b") << ChunkSize;
    }
    void writesBesideFirmware()
    {
        QFETCH(quint16, port);
        QFETCH(QByteArray, name);
        QFETCH(int, length);
        QVERIFY2(m_sim.start({deviceSpec(unitMac(1), unitAddress(1)),
                              deviceSpec(unitMac(2), unitAddress(2)),
                              deviceSpec(unitMac(3), unitAddress(3))}),
                 qPrintable(m_sim.errorText()));
        QVERIFY(searchAll(3));
        const DeviceEntry first = listed(unitMac(1));
        const DeviceEntry second = listed(unitMac(2));
        const DeviceEntry third = listed(unitMac(3));
        QCOMPARE(first.ipAddress, NetLab::toAddress(unitAddress(1)));
        QCOMPARE(second.ipAddress, NetLab::toAddress(unitAddress(2)));
        QCOMPARE(third.ipAddress, NetLab::toAddress(unitAddress(3)));
        QVERIFY(portOf(first) != port);
        QVERIFY(nameOf(second) != QString::fromLatin1(name));

        DeviceEntry firstEdited = first;
        firstEdited.block.setNumber(DeviceInfoBlock::localPort, port);
        DeviceEntry secondEdited = second;
        secondEdited.block.writeText(DeviceInfoBlock::domainName, name);
        WriteConfigOperation firstWrite(firstEdited);
        WriteConfigOperation secondWrite(secondEdited);
        const QByteArray bytes = image(length);
        FirmwareOperation transfer(third, bytes);

        MessageSink firstSink;
        MessageSink secondSink;
        HeldTransferSink transferSink;
        int firstResult = -1;
        int secondResult = -1;
        int transferResult = -1;
        Span firstSpan;
        Span secondSpan;
        QElapsedTimer clock;
        clock.start();
        const auto write = [&](WriteConfigOperation &operation, MessageSink &sink, int &result,
                               Span &span) {
            transferSink.streaming.wait(WaitMsec);
            span.start = clock.elapsed();
            result = operation.run(testContext(), sink);
            span.end = clock.elapsed();
        };
        {
            std::jthread transferThread(
                [&] { transferResult = transfer.run(testContext(), transferSink); });
            std::jthread firstThread(write, std::ref(firstWrite), std::ref(firstSink),
                                     std::ref(firstResult), std::ref(firstSpan));
            std::jthread secondThread(write, std::ref(secondWrite), std::ref(secondSink),
                                      std::ref(secondResult), std::ref(secondSpan));
            firstThread.join();
            secondThread.join();
            transferSink.writesOver.set();
        }
        qInfo("writes %lld-%lld and %lld-%lld ms, all over after %lld ms", firstSpan.start,
              firstSpan.end, secondSpan.start, secondSpan.end, clock.elapsed());

        QCOMPARE(firstResult, int(RESULT_OK));
        QCOMPARE(secondResult, int(RESULT_OK));
        QCOMPARE(transferResult, int(RESULT_OK));
        // The writes overlapped each other, and both came between two chunks of the image.
        QVERIFY(firstSpan.start < secondSpan.end && secondSpan.start < firstSpan.end);
        QVERIFY(transferSink.heldUntilWritesOver);

        // Each observer heard its own operation only.
        QCOMPARE(described(firstSink.take()), QStringList{QStringLiteral("end 0")});
        QCOMPARE(described(secondSink.take()), QStringList{QStringLiteral("end 0")});
        const QList<MessageSink::Message> reports = transferSink.take();
        QCOMPARE(described(reports).size(), (length + ChunkSize - 1) / ChunkSize + 3);
        QCOMPARE(described({reports.last()}), QStringList{QStringLiteral("end 0")});
        qint64 sent = 0;
        for (qsizetype i = 0; i + 1 < reports.size(); ++i) {
            const MessageSink::Message &m = reports.at(i);
            QCOMPARE(m.type, MessageSink::FirmwareProgress);
            QCOMPARE(m.lParam, qint64(length));
            QVERIFY2(qint64(m.wParam) >= sent,
                     qPrintable(described(reports).join(QStringLiteral(", "))));
            sent = m.wParam;
        }
        QCOMPARE(reports.first().wParam, 0u);
        QCOMPARE(sent, qint64(length));

        // Each write confirmed its own unit's block, and left the context's table as the
        // search filled it.
        QVERIFY(firstWrite.unit().block.bytes().startsWith("SETI"));
        QCOMPARE(firstWrite.unit().macAddress, unitMac(1));
        QCOMPARE(portOf(firstWrite.unit()), port);
        QCOMPARE(nameOf(firstWrite.unit()), nameOf(first));
        QVERIFY(secondWrite.unit().block.bytes().startsWith("SETI"));
        QCOMPARE(secondWrite.unit().macAddress, unitMac(2));
        QCOMPARE(nameOf(secondWrite.unit()), QString::fromLatin1(name));
        QCOMPARE(portOf(secondWrite.unit()), portOf(second));
        QVERIFY(listed(unitMac(1)).block == first.block);
        QVERIFY(listed(unitMac(2)).block == second.block);

        // What reached the simulator: one write per unit, the announcement and the image.
        QStringList written = loggedDestinations(m_sim, QStringLiteral("SETS"));
        written.sort();
        QCOMPARE(written, (QStringList{unitAddress(1), unitAddress(2)}));
        for (const QJsonObject &line : m_sim.logLines(QStringLiteral("SETS"))) {
            const bool toFirst =
                line.value(QStringLiteral("mac")).toString() == macText(unitMac(1));
            const DeviceEntry &edited = toFirst ? firstEdited : secondEdited;
            QCOMPARE(SimProcess::bytesOf(line), "SETS" + edited.block.bytes().mid(4, 183));
        }
        QCOMPARE(loggedDestinations(m_sim, QStringLiteral("FIRM")), QStringList{unitAddress(3)});
        const QJsonObject stream = streamLine(m_sim);
        QCOMPARE(stream.value(QStringLiteral("to")).toString(), unitAddress(3));
        QCOMPARE(stream.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
        QVERIFY(stream.value(QStringLiteral("announced")).toBool());
        const QByteArray lengthBytes =
            QByteArray::fromHex(QByteArray::number(length, 16).rightJustified(8, '0'));
        QCOMPARE(SimProcess::bytesOf(stream), lengthBytes + bytes);

        // A new search finds each unit with its own new setting in force, and only that.
        QVERIFY(searchAll(3));
        QCOMPARE(listed(unitMac(1)).block.bytes().mid(4), firstWrite.unit().block.bytes().mid(4));
        QCOMPARE(listed(unitMac(2)).block.bytes().mid(4), secondWrite.unit().block.bytes().mid(4));
        QVERIFY(listed(unitMac(3)).block == third.block);
    }

private:
    SimProcess m_sim;
    CoreSeams m_seams;
};

QTEST_GUILESS_MAIN(TestConcurrentLab)
#include "tst_concurrent_lab.moc"
