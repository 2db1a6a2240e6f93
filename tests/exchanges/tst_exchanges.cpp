/*
 * Runs the search, the factory reset, the configuration write, the firmware transfer and the pin
 * monitor over loopback, mostly on their failure and selection paths. Each test fills the fixture
 * interfaces and testContext(), calls exchange() and compares the result with what its own sockets
 * or MessageSink received. init() installs m_interfaces and m_timing through m_seams and clears
 * the state tests leave behind, such as a raised abort flag. Sockets that listen on or hold port
 * 5003 must be bound before the operation starts. The pin monitor alone runs on a second thread,
 * because it goes on until AbortFlag is set.
 */
#include "CoreSeams.h"
#include "ExchangeTestSupport.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/protocol/DatagramBuffer.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/PinMonitorOperation.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/protocol/WriteConfigOperation.h"
#include "core/settings/ToolSettings.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QUdpSocket>
#include <memory>

using namespace ExchangeTest;

// The exchanges in a namespace with loopback only: the PC's addresses come from
// fixture tables (127.0.0.1 is the loopback address that is never searched; other
// 127.x.x.x addresses play interfaces), peers are sockets of the test itself.
namespace {

// Kept as plain numbers so they can be data columns and be compared directly with toIPv4Address();
// they become an Ipv4Address where an operation needs one.
constexpr quint32 Loopback = 0x7F000001u;
constexpr quint32 DeviceAddress = 0x7F000002u;
constexpr quint32 OtherHost = 0x7F000003u;
constexpr quint32 Stranger = 0x7F000004u;
constexpr quint32 FarHost = 0x7F010001u; // 127.1.0.1, outside 127.0.x.x

// Keeps the sender with the bytes, because the sender shows which PC address an exchange was bound
// to.
struct Datagram
{
    quint32 from;
    QByteArray bytes;
};

// Everything sent to port 5003 of this namespace, broadcasts included.
class DevicePortListener
{
public:
    // Has to succeed before the exchange starts, since a datagram sent while nothing is bound to
    // the port is lost.
    bool open() { return m_socket.bind(QHostAddress::AnyIPv4, 5003); }
    // Empties the socket and returns the datagrams in order of arrival. The short sleep lets the
    // last ones come in; a second call returns only what arrived since.
    QList<Datagram> take()
    {
        QList<Datagram> result;
        QThread::msleep(20);
        while (m_socket.hasPendingDatagrams()) {
            // Sized from the waiting datagram, so nothing is cut off and the byte comparisons see
            // its full length.
            QByteArray bytes(static_cast<int>(m_socket.pendingDatagramSize()), '\0');
            QHostAddress from;
            m_socket.readDatagram(bytes.data(), bytes.size(), &from);
            result.append({from.toIPv4Address(), bytes});
        }
        return result;
    }

private:
    QUdpSocket m_socket;
};

// Keeps order and repeats, so the list shows both the order of the interfaces and the number of
// cycles on each.
QList<quint32> senders(const QList<Datagram> &datagrams)
{
    QList<quint32> result;
    for (const Datagram &d : datagrams)
        result << d.from;
    return result;
}

// Binds to from with a port chosen by the system, so that the receiver sees that address as the
// sender. False means the bind failed or the datagram was not written whole.
bool send(quint32 from, quint32 to, quint16 port, const QByteArray &bytes)
{
    QUdpSocket socket;
    return socket.bind(QHostAddress(from), 0) &&
           socket.writeDatagram(bytes, QHostAddress(to), port) == bytes.size();
}

// Gathers reports until one carries word.
bool collectUntil(MessageSink &sink, quint32 word, QList<MessageSink::Message> &messages)
{
    // Only the last report gathered is compared, so the awaited word must be the last one sent.
    // After 5 seconds without it the result is false, and messages keeps what did arrive.
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        QTest::qWait(10);
        messages += sink.take();
        if (!messages.isEmpty() && messages.last().wParam == word)
            return true;
    }
    return false;
}

DeviceEntry loopbackEntry()
{
    DeviceEntry entry;
    entry.block = block(mac("00:80:6D:00:00:01"), Ipv4Address(DeviceAddress));
    entry.ipAddress = Ipv4Address(DeviceAddress);
    entry.macAddress = entry.block.mac();
    entry.hostIpAddress = Ipv4Address(Loopback);
    entry.state = DeviceEntry::StateAnswered;
    return entry;
}

// Covers each field an exchange might touch; a new field of DeviceEntry has to be added for
// writeConfigFailures() to notice changes to it.
bool sameEntry(const DeviceEntry &a, const DeviceEntry &b)
{
    return a.ipAddress == b.ipAddress && a.macAddress == b.macAddress &&
           a.hostIpAddress == b.hostIpAddress && a.firmwareMajor == b.firmwareMajor &&
           a.firmwareMinor == b.firmwareMinor && a.state == b.state && a.block == b.block &&
           a.answerSenderAddress == b.answerSenderAddress;
}

} // namespace

// The slots are run by Qt Test with init() and cleanup() around every data row, so a row may leave
// the context altered.
class TestExchanges : public QObject
{
    Q_OBJECT

private slots:
    // The seams keep pointers, so m_interfaces is emptied by assignment and not replaced by
    // another object. useSettings() gives 2 cycles of 3 polls, which is why an unanswered reset
    // below is expected to send twice.
    void init()
    {
        m_seams.setHostInterfaces(&m_interfaces);
        m_seams.setTiming(&m_timing);
        m_interfaces = FixtureInterfaces{};
        m_timing.clear();
        m_timing.realSleep = false;
        m_timing.fixedTime = QTime();
        m_timing.onSleep = nullptr;
        useSettings(2, 3, 16);
        testContext().AbortFlag = 0;
        testContext().SelectedHostIp = Ipv4Address();
        testContext().ReleaseDeviceTable();
    }
    void cleanup() { m_seams.reset(); }

    // The tag is looked for up to the first zero byte and never past the datagram.
    void tagSearch_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("offset");
        QTest::newRow("at the start") << QByteArray("SCPS1010") << 2048 << 0;
        QTest::newRow("after junk") << QByteArray("xyzSCPS1010") << 2048 << 3;
        // The length is passed because the literal holds a zero byte; without it the array would
        // end after "xy" and the row would test nothing.
        QTest::newRow("behind a zero byte") << QByteArray("xy\0SCPS1010", 11) << 2048 << -1;
        // Three letters of the tag are not a match, and the fourth must not be taken from beyond
        // the datagram.
        QTest::newRow("cut at the end") << QByteArray("xxxxSCP") << 2048 << -1;
        // 2044 + 4 = 2048 bytes fill the limit exactly: the datagram is still accepted, and the
        // tag is found in its last four bytes.
        QTest::newRow("full buffer, no terminator, tag at the end")
            << QByteArray(2044, 'x') + "SCPS" << 2048 << 2044;
        QTest::newRow("full buffer, tag cut at the end")
            << QByteArray(2045, 'x') + "SCP" << 2048 << -1;
        QTest::newRow("one byte over the limit") << QByteArray(2047, 'x') + "SCPS" << 2048 << -2;
        // 4 + 2044 = 2048 bytes against a limit of 2047: one byte too many is enough for refusal,
        // even with the tag in front.
        QTest::newRow("over the search limit")
            << QByteArray("SCPS") + QByteArray(2044, 'x') << 2047 << -2;
    }
    void tagSearch()
    {
        if (TestSupport::underWine())
            QSKIP(TestSupport::WineBindsTheAdapter);
        QFETCH(QByteArray, datagram);
        QFETCH(int, limit);
        QFETCH(int, offset); // -2: not received at all
        QUdpSocket receiver;
        QVERIFY(receiver.bind(QHostAddress(Loopback), 0));
        QVERIFY(send(DeviceAddress, Loopback, receiver.localPort(), datagram));
        // A second datagram waits behind the one under test, to show afterwards that the first has
        // left the queue.
        QVERIFY(send(DeviceAddress, Loopback, receiver.localPort(), "IAMI"));
        QTRY_VERIFY(receiver.hasPendingDatagrams());

        DatagramBuffer buffer;
        // -2 stands for a refused datagram, so receive() must return false for it and true for
        // every other row, including those where the tag is not found.
        QCOMPARE(buffer.receive(receiver, limit), offset != -2);
        if (offset != -2) {
            QCOMPARE(buffer.size(), datagram.size());
            QCOMPARE(buffer.sender().toUInt32(), DeviceAddress);
            QCOMPARE(buffer.find("SCPS"), offset);
        }
        // A datagram too long is dropped, not left to block the ones behind it.
        QTRY_VERIFY(receiver.hasPendingDatagrams());
        // The same buffer is used again, so finding IAMI at 0 also shows that nothing of the first
        // datagram is left in front of it.
        QVERIFY(buffer.receive(receiver, limit));
        QCOMPARE(buffer.find("IAMI"), 0);
        // With both datagrams gone there is nothing to read, and receive() reports that as false.
        QVERIFY(!buffer.receive(receiver, limit));
    }

    void searchAddresses_data()
    {
        QTest::addColumn<HostAddrTable>("rows");
        QTest::addColumn<int>("allHostScan");
        QTest::addColumn<quint32>("selected");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<quint32>>("searched");

        // Of these rows only Stranger is usable when all are searched. FarHost has a second flag
        // bit beside TypeDisconnected, so the type has to be tested bit by bit and not as a whole
        // value.
        const HostAddrTable rows{
            FixtureInterfaces::row(Ipv4Address(Loopback)),
            FixtureInterfaces::row(Ipv4Address(DeviceAddress), HostAddrRow::TypeDisconnected),
            FixtureInterfaces::row(Ipv4Address(OtherHost), HostAddrRow::TypeDeleting),
            FixtureInterfaces::row(Ipv4Address(Stranger)),
            FixtureInterfaces::row(Ipv4Address(FarHost), HostAddrRow::TypeDisconnected | 0x0001),
        };
        const HostAddrTable usable{FixtureInterfaces::row(Ipv4Address(Loopback)),
                                   FixtureInterfaces::row(Ipv4Address(Stranger)),
                                   FixtureInterfaces::row(Ipv4Address(FarHost))};
        // Two cycles on two addresses: the first interface gets both of its cycles before the
        // second gets any.
        QTest::newRow("all: usable rows in table order, loopback never")
            << usable << 1 << 0u << 2 << int(RESULT_OK)
            << QList<quint32>{Stranger, Stranger, FarHost, FarHost};
        QTest::newRow("all: disconnected and deleted rows passed over")
            << rows << 1 << 0u << 1 << int(RESULT_OK) << QList<quint32>{Stranger};
        // FarHost is marked disconnected and would be passed over in a search of all, but a
        // selected address is used regardless.
        QTest::newRow("selected: searched whatever its flags")
            << rows << 0 << FarHost << 1 << int(RESULT_OK) << QList<quint32>{FarHost};
        QTest::newRow("selected: 127.0.x.x passed over")
            << rows << 0 << Stranger << 1 << int(RESULT_NO_HOST) << QList<quint32>{};
        QTest::newRow("selected: gone from the PC")
            << rows << 0 << 0x0A000001u << 1 << int(RESULT_NO_HOST) << QList<quint32>{};
        QTest::newRow("selected: all ones")
            << rows << 0 << 0xFFFFFFFFu << 1 << int(RESULT_NO_HOST) << QList<quint32>{};
        // An empty table is no error when all addresses are searched: there is nothing to do and
        // the result is RESULT_OK.
        QTest::newRow("no address table")
            << HostAddrTable{} << 1 << 0u << 1 << int(RESULT_OK) << QList<quint32>{};
        QTest::newRow("no cycles") << usable << 1 << 0u << 0 << int(RESULT_OK) << QList<quint32>{};
    }
    void searchAddresses()
    {
        if (TestSupport::underWine())
            QSKIP(TestSupport::WineBindsTheAdapter);
        QFETCH(HostAddrTable, rows);
        QFETCH(int, allHostScan);
        QFETCH(quint32, selected);
        QFETCH(int, cycles);
        QFETCH(int, result);
        QFETCH(QList<quint32>, searched);
        DevicePortListener listener;
        QVERIFY(listener.open());
        m_interfaces.rows = rows;
        testContext().settings.ALL_HOST_SCAN = allHostScan;
        testContext().settings.MaxSendCmdLoopCount = cycles;
        testContext().SelectedHostIp = Ipv4Address(selected);

        SearchOperation search("pass word!"); // cut to 8 characters
        // A count left over from earlier; the check below shows that exchange() sets it back to 0
        // even when no address is searched.
        search.setFoundCount(7);
        QCOMPARE(search.exchange(testContext(), noObserver()), result);
        QCOMPARE(search.foundCount(), 0);
        const QList<Datagram> sent = listener.take();
        QCOMPARE(senders(sent), searched);
        // The 10 characters are cut to "pass wor", so each request is 4 + 8 = 12 bytes.
        for (const Datagram &d : sent)
            QCOMPARE(d.bytes, QByteArray("FONDpass wor"));
    }

    // A search that is stopped beforehand sends nothing and still returns RESULT_OK, unlike the
    // factory reset, which returns RESULT_ABORTED.
    void searchStoppedBeforeStart()
    {
        DevicePortListener listener;
        QVERIFY(listener.open());
        m_interfaces.rows = {FixtureInterfaces::row(Ipv4Address(Stranger))};
        testContext().AbortFlag = 1;
        SearchOperation search{QByteArray()};
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        QVERIFY(listener.take().isEmpty());
    }

    void searchBindFailure()
    {
        if (TestSupport::underWine())
            QSKIP(TestSupport::WineBindsTheAdapter);
        // The table lists the address but the system does not have it, so the failure comes from
        // the bind and not from the table lookup.
        m_interfaces.rows = {
            FixtureInterfaces::row(Ipv4Address(0x0A000001u))}; // not an address here
        SearchOperation search{QByteArray()};
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_ERR_BIND));
        QCOMPARE(search.foundCount(), 0);
    }

    // The same choice of addresses as for the search, but with other results: an empty table or
    // one without a usable row gives RESULT_FAILED here.
    void factoryResetAddresses_data()
    {
        QTest::addColumn<HostAddrTable>("rows");
        QTest::addColumn<int>("allHostScan");
        QTest::addColumn<quint32>("selected");
        QTest::addColumn<int>("abort");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<quint32>>("sentFrom");

        const HostAddrTable rows{
            FixtureInterfaces::row(Ipv4Address(Loopback)),
            FixtureInterfaces::row(Ipv4Address(DeviceAddress), HostAddrRow::TypeDeleting),
            FixtureInterfaces::row(Ipv4Address(Stranger))};
        // Both cycles of the one usable address go unanswered, so Stranger appears twice.
        QTest::newRow("all: usable rows, loopback never")
            << rows << 1 << 0u << 0 << int(RESULT_NO_REPLY) << QList<quint32>{Stranger, Stranger};
        QTest::newRow("all: nothing usable")
            << HostAddrTable{FixtureInterfaces::row(Ipv4Address(Loopback))} << 1 << 0u << 0
            << int(RESULT_FAILED) << QList<quint32>{};
        QTest::newRow("all: stopped")
            << rows << 1 << 0u << 1 << int(RESULT_ABORTED) << QList<quint32>{};
        // The table is needed even when an address is selected: Stranger could be bound, yet
        // nothing is sent.
        QTest::newRow("no address table")
            << HostAddrTable{} << 0 << Stranger << 0 << int(RESULT_FAILED) << QList<quint32>{};
        // FarHost is not among the rows and is used all the same. The search would look the
        // address up first.
        QTest::newRow("selected: not looked up in the table")
            << rows << 0 << FarHost << 0 << int(RESULT_NO_REPLY)
            << QList<quint32>{FarHost, FarHost};
        // As there is no lookup, an address the PC lacks is noticed only at the bind:
        // RESULT_ERR_BIND, where the search gives RESULT_NO_HOST.
        QTest::newRow("selected: gone from the PC")
            << rows << 0 << 0x0A000001u << 0 << int(RESULT_ERR_BIND) << QList<quint32>{};
    }
    void factoryResetAddresses()
    {
        if (TestSupport::underWine())
            QSKIP(TestSupport::WineBindsTheAdapter);
        QFETCH(HostAddrTable, rows);
        QFETCH(int, allHostScan);
        QFETCH(quint32, selected);
        QFETCH(int, abort);
        QFETCH(int, result);
        QFETCH(QList<quint32>, sentFrom);
        DevicePortListener listener;
        QVERIFY(listener.open());
        m_interfaces.rows = rows;
        testContext().settings.ALL_HOST_SCAN = allHostScan;
        testContext().SelectedHostIp = Ipv4Address(selected);
        testContext().AbortFlag = abort;

        // Broadcast is asked for, so the entry's address does not matter and an unused table entry
        // will do.
        FactoryResetOperation reset(mac("00:80:6D:12:34:56"), &testContext().DeviceTable[0], true);
        QCOMPARE(reset.exchange(testContext(), noObserver()), result);
        const QList<Datagram> sent = listener.take();
        QCOMPARE(senders(sent), sentFrom);
        for (const Datagram &d : sent)
            QCOMPARE(d.bytes, QByteArray::fromHex("5245535400806d123456"));
    }

    void factoryResetWithoutCycles()
    {
        testContext().settings.MaxSendCmdLoopCount = 0;
        FactoryResetOperation reset(MacAddress(), nullptr, false);
        // Calls the step for a single PC address directly, which leaves the interface table out of
        // it. With 0 cycles nothing is sent, and that counts as no reply, not as success.
        QCOMPARE(reset.resetFrom(testContext(), Ipv4Address(Loopback)), int(RESULT_NO_REPLY));
    }

    // Every failure leaves the entry as it was.
    void writeConfigFailures_data()
    {
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<quint32>("host");
        QTest::addColumn<int>("abort");
        QTest::addColumn<int>("result");
        QTest::newRow("no cycles") << 0 << 187 << Loopback << 0 << int(RESULT_NO_REPLY);
        QTest::newRow("no answer") << 2 << 187 << Loopback << 0 << int(RESULT_NO_REPLY);
        QTest::newRow("stopped") << 2 << 187 << Loopback << 1 << int(RESULT_ABORTED);
        // The write binds to the entry's own hostIpAddress, not to the selected address, so the
        // bad address is put into the entry.
        QTest::newRow("PC address gone") << 2 << 187 << 0x0A000001u << 0 << int(RESULT_ERR_BIND);
        // 100 bytes cannot fill the 187 of a request, so the write fails as a send error instead
        // of sending a shorter one.
        QTest::newRow("block too short to send")
            << 2 << 100 << Loopback << 0 << int(RESULT_ERR_SEND);
    }
    void writeConfigFailures()
    {
        if (TestSupport::underWine() && QTest::currentDataTag() == QByteArray("PC address gone"))
            QSKIP(TestSupport::WineBindsTheAdapter);
        QFETCH(int, cycles);
        QFETCH(int, blockSize);
        QFETCH(quint32, host);
        QFETCH(int, abort);
        QFETCH(int, result);
        testContext().settings.MaxSendCmdLoopCount = cycles;
        DeviceEntry entry = loopbackEntry();
        entry.hostIpAddress = Ipv4Address(host);
        // A size of 187 leaves a full block as it is; only the last row really shortens it.
        entry.block.bytes().truncate(blockSize);
        // Copied after the edits, so the comparison below is with exactly what the operation was
        // given.
        const DeviceEntry before = entry;
        testContext().AbortFlag = abort;
        WriteConfigOperation write(entry);
        QCOMPARE(write.exchange(testContext(), noObserver()), result);
        QVERIFY(sameEntry(write.unit(), before));
    }

    void firmwareFailures_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("blockSize");
        QTest::addColumn<bool>("holdPort");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<int>>("pauses");
        // Nothing to transfer is refused before the first pause, hence the empty list.
        QTest::newRow("empty image") << 0 << 187 << false << int(RESULT_ERR_SEND) << QList<int>{};
        QTest::newRow("no block") << 10 << 0 << false << int(RESULT_ERR_SEND) << QList<int>{};
        QTest::newRow("port 5003 held")
            << 10 << 187 << true << int(RESULT_ERR_SEND) << QList<int>{};
        // This row gets as far as the connection: one pause of 300 ms is recorded, then the
        // connect to port 5005 fails.
        QTest::newRow("nothing listens on 5005")
            << 10 << 187 << false << int(RESULT_ERR_CONNECT) << QList<int>{300};
    }
    void firmwareFailures()
    {
        QFETCH(int, length);
        QFETCH(int, blockSize);
        QFETCH(bool, holdPort);
        QFETCH(int, result);
        QFETCH(QList<int>, pauses);
        // Declared outside the condition so that it keeps the port until the end of the test;
        // bound inside an inner scope it would be released before the transfer starts.
        QUdpSocket holder;
        if (holdPort)
            QVERIFY(holder.bind(QHostAddress(Loopback), 5003));
        DeviceEntry entry = loopbackEntry();
        entry.block.bytes().truncate(blockSize);
        const QByteArray image(16, 'x');
        MessageSink sink;
        FirmwareOperation transfer(entry, image.left(length));
        QCOMPARE(transfer.exchange(testContext(), sink), result);
        QCOMPARE(m_timing.sleeps(), pauses);
        // None of these failures may report progress. No end report appears either, since the test
        // calls exchange() and not run().
        QVERIFY(sink.take().isEmpty());
    }

    // Pin state reports count only from the selected device, with 8 bytes or more.
    void pinReports_data()
    {
        QTest::addColumn<quint32>("sender");
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<bool>("shown");
        // Four state bytes with a zero among them, which shows that a zero byte behind the tag
        // does not end the report. The explicit length keeps it in the array.
        const QByteArray states("\x31\x30\x00\x31", 4);
        QTest::newRow("8 bytes") << DeviceAddress << QByteArray("SCPS") + states << true;
        QTest::newRow("longer") << DeviceAddress << QByteArray("SCPS") + states + "tail" << true;
        QTest::newRow("junk before the tag")
            << DeviceAddress << QByteArray("##SCPS") + states << true;
        // 4 bytes of tag and only 3 of state: one short of the 8 a report needs.
        QTest::newRow("7 bytes") << DeviceAddress << QByteArray("SCPS\x31\x30\x00", 7) << false;
        // OtherHost is not the unit's own address, but pinReports() enters it as
        // answerSenderAddress, and reports from either address count.
        QTest::newRow("search answer's sender") << OtherHost << QByteArray("SCPS") + states << true;
        QTest::newRow("foreign sender") << Stranger << QByteArray("SCPS") + states << false;
        // 4 + 4 + 2041 = 2049 bytes, one over the limit, so a good tag and a known sender do not
        // help.
        QTest::newRow("longer than 2048 bytes")
            << DeviceAddress << QByteArray("SCPS") + states + QByteArray(2041, 'x') << false;
    }
    void pinReports()
    {
        if (TestSupport::underWine())
            QSKIP(TestSupport::WineBindsTheAdapter);
        QFETCH(quint32, sender);
        QFETCH(QByteArray, report);
        QFETCH(bool, shown);
        // A fixed clock makes the time in every report predictable.
        m_timing.fixedTime = QTime(13, 5, 9, 347);
        DeviceEntry entry = loopbackEntry();
        entry.answerSenderAddress = Ipv4Address(OtherHost);
        MessageSink sink;
        PinMonitorOperation monitor(entry);
        int result = 0;
        // The lambda works with result, monitor and sink by reference, so they are declared before
        // the worker and outlive it.
        std::unique_ptr<QThread> worker(
            QThread::create([&] { result = monitor.exchange(testContext(), sink); }));
        worker->start();
        // A failed QVERIFY returns from the test at once. The guard then still stops the monitor
        // and waits for it before worker is destroyed, as a QThread must not be destroyed while
        // running.
        const auto stopWorker = qScopeGuard([&] {
            testContext().AbortFlag = 1;
            worker->wait();
        });

        // The monitor listens once a marker report comes through.
        const QByteArray marker("SCPSmark");
        // The four bytes read with the lowest first: 6D, 61, 72, 6B, that is "mark" from its last
        // letter to its first.
        const quint32 markerWord = 0x6B72616Du; // "mark"
        QList<MessageSink::Message> messages;
        // Markers sent before the monitor has bound its port are lost, so they are repeated every
        // 20 ms, for about 2 seconds at most.
        for (int i = 0; i < 100 && messages.isEmpty(); ++i) {
            QVERIFY(send(DeviceAddress, Loopback, 5003, marker));
            QTest::qWait(20);
            messages = sink.take();
        }
        QVERIFY(!messages.isEmpty());
        // Further markers may still be on their way. They are waited for and thrown away, or they
        // would turn up among the words compared below.
        QTest::qWait(50);
        sink.take();

        QVERIFY(send(sender, Loopback, 5003, report));
        // Sent after the report, so its arrival marks the end of the wait: a report not seen by
        // then was ignored. Without it a hidden row could only be judged by a timeout.
        QVERIFY(send(DeviceAddress, Loopback, 5003, marker));
        messages.clear();
        QVERIFY(collectUntil(sink, markerWord, messages));
        QList<quint32> words;
        for (const auto &m : messages) {
            QCOMPARE(m.type, MessageSink::PinState);
            // One byte each for hour, minute, second and hundredths; the 347 ms are cut to 34
            // (0x22), not rounded to 35.
            QCOMPARE(m.lParam, qint64(0x0D050922)); // 13:05:09, 34 hundredths
            words << m.wParam;
        }
        QList<quint32> expected;
        if (shown)
            expected << 0x31003031u;
        expected << markerWord;
        QCOMPARE(words, expected);

        // Times the stop itself, from raising the flag to the end of the thread.
        QElapsedTimer stop;
        stop.start();
        testContext().AbortFlag = 1;
        // The stop is seen after the one-second wait; the rest is room for a loaded
        // machine running the sanitizer build. A monitor that ignores it never ends.
        QVERIFY(worker->wait(10000));
        QVERIFY2(stop.elapsed() < 10000, qPrintable(QString::number(stop.elapsed())));
        // Read only after wait() has returned, when the worker no longer writes to it. A monitor
        // that was stopped ends with RESULT_FAILED.
        QCOMPARE(result, int(RESULT_FAILED));
    }

    // Needs no second thread, because the monitor returns as soon as its bind fails. The firmware
    // transfer reports the same held port as RESULT_ERR_SEND.
    void pinMonitorPortHeld()
    {
        QUdpSocket holder;
        QVERIFY(holder.bind(QHostAddress(Loopback), 5003));
        PinMonitorOperation monitor(loopbackEntry());
        QCOMPARE(monitor.exchange(testContext(), noObserver()), int(RESULT_ERR_BIND));
    }

private:
    FixtureInterfaces m_interfaces;
    RecordingTiming m_timing;
    // Declared after the interfaces and the timing it points to, so it is destroyed before them.
    CoreSeams m_seams;
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestExchanges)
#include "tst_exchanges.moc"
