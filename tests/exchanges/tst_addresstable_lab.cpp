#include "CoreSeams.h"
#include "ExchangeTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"

#include "TestContext.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/protocol/SystemAddressTable.h"

#include <QTemporaryFile>
#include <QTest>
#include <atomic>
#include <cerrno>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

using namespace ExchangeTest;

// A search on an address table whose read fails partway through: the table counts as
// empty and nothing is sent. Through the host-interface seam, and on the kernel's own
// netlink dump of a table that takes more than one read.
namespace {

constexpr int Cycles = 2;
constexpr int Polls = 4;
constexpr int Delay = 10;
constexpr int ExtraAddresses = 150; // with 10.48.0.1: 151 on veth-pc

const Mac UnitMac = mac("00:80:6D:00:00:01");

std::atomic<int> sentCount{0};

void countSent(const WireTraceEvent &event)
{
    if (event.direction == WireTraceEvent::Sent)
        ++sentCount;
}

// Part of the table, then a failed read.
class PartTable final : public HostInterfaceSource
{
public:
    bool fail = true;

    bool addressTable(HostAddrTable &rows) override
    {
        rows = {FixtureInterfaces::row(NetLab::pcAddress())};
        return !fail;
    }
    bool adapterList(AdapterList &adapters) override { return system().adapterList(adapters); }
};

// The system's netlink dump read through the test's reads.
class NetlinkTable final : public HostInterfaceSource
{
public:
    explicit NetlinkTable(NetlinkRead read) : m_read(std::move(read)) {}

    bool addressTable(HostAddrTable &rows) override { return netlinkAddressTable(rows, m_read); }
    bool adapterList(AdapterList &adapters) override { return system().adapterList(adapters); }

private:
    NetlinkRead m_read;
};

struct Reads
{
    int count = 0;
    int addressParts = 0; // reads that brought address messages
    int failAt = 0;       // 1-based; 0: none fails
    int interruptAt = 0;  // 1-based; this read's messages carry the interrupted mark
    int interruptEvery = 0;

    NetlinkRead read()
    {
        return [this](int socket, void *buffer, size_t size) -> ssize_t {
            ++count;
            if (count == failAt) {
                errno = ENOBUFS;
                return -1;
            }
            const ssize_t got = netlinkReceive(socket, buffer, size);
            if (got <= 0)
                return got;
            int left = static_cast<int>(got);
            bool first = true;
            for (auto *message = static_cast<nlmsghdr *>(buffer); NLMSG_OK(message, left);
                 message = NLMSG_NEXT(message, left)) {
                if (first && message->nlmsg_type == RTM_NEWADDR)
                    ++addressParts;
                first = false;
                if (count == interruptAt || (interruptEvery && count % interruptEvery == 0))
                    message->nlmsg_flags |= NLM_F_DUMP_INTR;
            }
            return got;
        };
    }
};

} // namespace

class TestAddressTableLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
        QTemporaryFile batch;
        QVERIFY(batch.open());
        for (int n = 1; n <= ExtraAddresses; ++n)
            batch.write(QStringLiteral("addr add 10.49.0.%1/24 dev %2\n")
                            .arg(n)
                            .arg(NetLab::pcInterface())
                            .toLatin1());
        batch.close();
        QVERIFY(NetLab::pcIp({QStringLiteral("-batch"), batch.fileName()}));
    }
    void init()
    {
        useSettings(Cycles, Polls, Delay);
        m_seams.setTiming(&m_timing);
        testContext().setWireTrace(countSent);
        sentCount = 0;
        QVERIFY2(m_sim.start({deviceSpec(UnitMac, NetLab::deviceAddressText())}),
                 qPrintable(m_sim.errorText()));
    }
    void cleanup()
    {
        m_seams.reset();
        m_sim.stop();
    }

    void partTableThenFailure_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("read whole") << false;
        QTest::newRow("read fails after part") << true;
    }
    void partTableThenFailure()
    {
        QFETCH(bool, fail);
        PartTable table;
        table.fail = fail;
        m_seams.setHostInterfaces(&table);
        HostAddrTable rows;
        QCOMPARE(GetHostAddrTable(testContext().hostInterfaces(), rows), fail ? 0 : 1);
        QCOMPARE(rows.size(), fail ? 0u : 1u);

        SearchOperation search{QByteArray()};
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(search.foundCount(), fail ? 0 : 1);
        QCOMPARE(sentCount.load(), fail ? 0 : Cycles);
        QCOMPARE(loggedSenders(m_sim, QStringLiteral("FOND")).size(), fail ? 0 : Cycles);
    }

    // The kernel hands the 151 addresses of veth-pc over in several parts.
    void wholeDumpTakesSeveralReads()
    {
        Reads reads;
        HostAddrTable rows;
        QVERIFY(netlinkAddressTable(rows, reads.read()));
        QVERIFY2(reads.addressParts >= 2, qPrintable(QString::number(reads.addressParts)));
        QCOMPARE(int(rows.size()), 1 + 1 + ExtraAddresses); // lo, 10.48.0.1 and the extra ones
        const auto usable = std::count_if(rows.begin(), rows.end(),
                                          [](const HostAddrRow &r) { return r.isUsable(); });
        QCOMPARE(int(usable), 1 + ExtraAddresses);
        const auto pc = std::find_if(rows.begin(), rows.end(), [](const HostAddrRow &r) {
            return r.address == NetLab::pcAddress();
        });
        QVERIFY(pc != rows.end());
        QCOMPARE(pc->subnetMask, Ipv4Address(255, 255, 255, 0));
        QCOMPARE(pc->broadcast, 0u); // `ip addr add` without brd
        QVERIFY(pc->interfaceIndex != 0);

        // The same table as the system's.
        HostAddrTable system;
        QCOMPARE(GetHostAddrTable(HostInterfaceSource::system(), system), int(rows.size()));
    }

    // A read that fails anywhere in the dump leaves no table, so the search sends nothing.
    void failedRead_data()
    {
        QTest::addColumn<int>("failAt");
        QTest::newRow("first read") << 1;
        QTest::newRow("second read") << 2;
        QTest::newRow("third read") << 3;
    }
    void failedRead()
    {
        QFETCH(int, failAt);
        Reads reads;
        reads.failAt = failAt;
        HostAddrTable rows{FixtureInterfaces::row(NetLab::pcAddress())};
        QVERIFY(!netlinkAddressTable(rows, reads.read()));
        QVERIFY(rows.empty());
        QCOMPARE(reads.count, failAt); // no retry after a failed read

        Reads searchReads;
        searchReads.failAt = failAt;
        NetlinkTable table(searchReads.read());
        m_seams.setHostInterfaces(&table);
        QCOMPARE(GetHostAddrTable(testContext().hostInterfaces(), rows), 0);
        searchReads.count = 0;
        SearchOperation search{QByteArray()};
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(search.foundCount(), 0);
        QCOMPARE(testContext().DeviceTable[0].state, DeviceEntry::StateEmpty);
        QCOMPARE(sentCount.load(), 0);
        QCOMPARE(loggedSenders(m_sim, QStringLiteral("FOND")).size(), 0);
    }

    // A dump interrupted by a change of the table is read again, a few times at most.
    void interruptedDump_data()
    {
        QTest::addColumn<int>("interruptAt");
        QTest::addColumn<int>("interruptEvery");
        QTest::addColumn<bool>("read");
        QTest::newRow("once, then whole") << 2 << 0 << true;
        QTest::newRow("every time") << 0 << 1 << false;
    }
    void interruptedDump()
    {
        QFETCH(int, interruptAt);
        QFETCH(int, interruptEvery);
        QFETCH(bool, read);
        Reads reads;
        reads.interruptAt = interruptAt;
        reads.interruptEvery = interruptEvery;
        HostAddrTable rows;
        QCOMPARE(netlinkAddressTable(rows, reads.read()), read);
        QCOMPARE(int(rows.size()), read ? 2 + ExtraAddresses : 0);
        if (read)
            QVERIFY(reads.addressParts >= 4); // the first try and the whole second one
    }

private:
    RecordingTiming m_timing;
    SimProcess m_sim;
    CoreSeams m_seams;
};

QTEST_GUILESS_MAIN(TestAddressTableLab)
#include "tst_addresstable_lab.moc"
