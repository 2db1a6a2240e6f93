/*
 * Checks how host IPv4 addresses and network adapters are read from a table source, judged usable
 * or not, and looked up by adapter name. Before each test a fixture source is installed through
 * the seams, and the test fills it with rows whose right answers are known. The queries take their
 * source from source(), which asks the test context at each call, so a change of seam shows at
 * once. The last two tests leave the fixture and read the system's own tables instead, which needs
 * an environment with nothing but loopback.
 */
#include "CoreSeams.h"
#include "core/protocol/HostInterfaces.h"

#include <QTest>

namespace {

// Hands out whatever the test stored in it. The failure switches are separate from the contents,
// so a test can have a source that delivers data and still reports failure, which is different
// from one that is merely empty.
class FixtureInterfaces : public HostInterfaceSource
{
public:
    HostAddrTable rows;
    AdapterList adapters;
    bool failAddresses = false;
    bool failAdapters = false;

    bool addressTable(HostAddrTable &out) override
    {
        if (failAddresses) {
            out = rows; // a part-filled table must not survive a failed read
            return false;
        }
        out = rows;
        return true;
    }
    bool adapterList(AdapterList &out) override
    {
        // Filled even when failure is reported, as in addressTable(), so a caller that ignores the
        // return value would be caught holding these adapters.
        out = adapters;
        return !failAdapters;
    }
};

// The address is a number with the first octet on top: 0xC0A80001 is 192.168.0.1. A type of 0 sets
// no flag bits.
HostAddrRow row(quint32 address, quint16 type = 0)
{
    HostAddrRow r;
    r.address = Ipv4Address(address);
    r.type = type;
    return r;
}

// ip: dotted; empty for an adapter without an address.
AdapterRecord adapter(const QByteArray &name, quint32 type, const QByteArray &ip)
{
    AdapterRecord a;
    a.adapterName = name;
    a.description = name + " adapter";
    a.type = type;
    // Where the text gives no address, the record keeps a default-constructed one, so a row can
    // describe an adapter that has none yet.
    a.ipAddress = Ipv4Address::parse(QByteArrayView(ip)).value_or(Ipv4Address());
    return a;
}

// The tables as the exchanges see them: those of the test context.
HostInterfaceSource &source()
{
    return testContext().hostInterfaces();
}

} // namespace

class TestHostInterfaces : public QObject
{
    Q_OBJECT

private slots:
    // The context works with m_fixture itself, not a copy, so tests may fill in rows and set
    // switches after this call.
    void init() { m_seams.setHostInterfaces(&m_fixture); }
    void cleanup()
    {
        m_seams.reset();
        // A fresh object clears the rows and both failure switches together, so a failure set up
        // by one test cannot reach the next.
        m_fixture = FixtureInterfaces{};
    }

    void usableAddress_data()
    {
        QTest::addColumn<quint32>("address");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("usable");
        // The streamed values must match the column types exactly. That is why type is an int here
        // and is narrowed to quint16 only when the row is built.
        QTest::newRow("plain") << 0xC0A80001u << 0 << true;
        QTest::newRow("loopback") << 0x7F000001u << 0 << false;
        QTest::newRow("other loopback address") << 0x7F000002u << 0 << true;
        QTest::newRow("disconnected") << 0xC0A80001u << 0x0008 << false;
        QTest::newRow("deleting") << 0xC0A80001u << 0x0040 << false;
        // A nonzero type does not rule an address out by itself. Bits 0x0008 and 0x0040 do, bit
        // 0x0001 does not.
        QTest::newRow("primary flag only") << 0xC0A80001u << 0x0001 << true;
    }
    void usableAddress()
    {
        QFETCH(quint32, address);
        QFETCH(int, type);
        QFETCH(bool, usable);
        QCOMPARE(row(address, static_cast<quint16>(type)).isUsable(), usable);
    }

    void usableAdapter_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<QByteArray>("ip");
        QTest::addColumn<bool>("usable");
        QTest::newRow("ethernet") << 6u << QByteArray("10.0.0.5") << true;
        QTest::newRow("wireless") << 71u << QByteArray("10.0.0.5") << true;
        QTest::newRow("loopback type") << 24u << QByteArray("127.0.0.1") << false;
        QTest::newRow("ppp") << 23u << QByteArray("10.0.0.5") << false;
        QTest::newRow("no address yet") << 6u << QByteArray("0.0.0.0") << false;
        QTest::newRow("empty address") << 6u << QByteArray() << false;
    }
    void usableAdapter()
    {
        QFETCH(quint32, type);
        QFETCH(QByteArray, ip);
        QFETCH(bool, usable);
        QCOMPARE(adapter("eth0", type, ip).isUsable(), usable);
    }

    void loopbackOnlyHasNoUsableAddress()
    {
        m_fixture.rows = {row(0x7F000001u)};
        HostAddrTable table;
        // The count is of rows read, not of usable ones, so a lone loopback row still gives 1.
        QCOMPARE(GetHostAddrTable(source(), table), 1);
        QVERIFY(std::none_of(table.begin(), table.end(),
                             [](const HostAddrRow &r) { return r.isUsable(); }));
    }

    void failedQueriesGiveNothing()
    {
        m_fixture.rows = {row(0x0A000001u)};
        m_fixture.failAddresses = true;
        HostAddrTable table;
        QCOMPARE(GetHostAddrTable(source(), table), 0);
        QVERIFY(table.empty());

        m_fixture.adapters = {adapter("eth0", 6, "10.0.0.1")};
        m_fixture.failAdapters = true;
        AdapterList list;
        QCOMPARE(GetAdapterList(source(), list), 0);
        QVERIFY(list.empty());
        QCOMPARE(GetAdapterIpAddr(source(), "eth0").toUInt32(), 0u);
        QCOMPARE(chosenAdapterAddress(source(), QStringLiteral("eth0")).toUInt32(), 0u);
    }

    // Here the reads succeed. The count is 0 just as after a failed read, so callers cannot tell
    // the two apart by it.
    void emptyTablesCountZero()
    {
        HostAddrTable table;
        QCOMPARE(GetHostAddrTable(source(), table), 0);
        AdapterList list;
        QCOMPARE(GetAdapterList(source(), list), 0);
    }

    // Names are compared whole and with case, and zero stands for no match. An adapter that is
    // found but not usable, by its address or its type, gives zero as well.
    void adapterAddressLookup_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<quint32>("address");
        QTest::newRow("exact name") << QByteArray("{4D36E972-ABCD}") << 0xC0A80A05u;
        QTest::newRow("case differs") << QByteArray("{4d36e972-abcd}") << 0u;
        QTest::newRow("prefix only") << QByteArray("{4D36E972") << 0u;
        QTest::newRow("unplugged adapter") << QByteArray("unplugged") << 0u;
        QTest::newRow("not ethernet") << QByteArray("tunnel") << 0u;
        QTest::newRow("first usable of the name wins") << QByteArray("twice") << 0x0A000002u;
        QTest::newRow("unknown") << QByteArray("nothing") << 0u;
        QTest::newRow("all ones") << QByteArray("all-ones") << 0xFFFFFFFFu;
        QTest::newRow("empty name") << QByteArray() << 0u;
    }
    void adapterAddressLookup()
    {
        QFETCH(QByteArray, name);
        QFETCH(quint32, address);
        m_fixture.adapters = {
            adapter("unplugged", 6, "0.0.0.0"),
            adapter("tunnel", 131, "10.9.9.9"),
            adapter("{4D36E972-ABCD}", 6, "192.168.10.5"),
            adapter("twice", 6, "0.0.0.0"),
            adapter("twice", 71, "10.0.0.2"),
            adapter("twice", 6, "10.0.0.3"),
            adapter("all-ones", 6, "255.255.255.255"),
        };
        QCOMPARE(GetAdapterIpAddr(source(), name).toUInt32(), address);
    }

    // The adapter chosen in the tool settings, as the text the settings keep.
    void chosenAdapter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("address");
        QTest::newRow("exact name") << QStringLiteral("{4D36E972-ABCD}") << 0xC0A80A05u;
        // Blanks and tabs at the ends are dropped before the comparison, while those inside a name
        // count: "LAN 2" is found and "LAN2" is not.
        QTest::newRow("blanks around it") << QStringLiteral("  {4D36E972-ABCD}\t") << 0xC0A80A05u;
        QTest::newRow("blank inside the name") << QStringLiteral("LAN 2") << 0x0A000007u;
        QTest::newRow("blank inside left out") << QStringLiteral("LAN2") << 0u;
        QTest::newRow("case differs") << QStringLiteral("{4d36e972-abcd}") << 0u;
        // The fixture holds this name as UTF-8 bytes, so the settings text has to be encoded the
        // same way before comparing. A Latin-1 conversion would give one byte for the last letter
        // where UTF-8 has two.
        QTest::newRow("non-ASCII name") << QStringLiteral("Ethernet \u00DC") << 0x0A000008u;
        QTest::newRow("first usable of the name wins") << QStringLiteral("twice") << 0x0A000002u;
        QTest::newRow("unplugged adapter") << QStringLiteral("unplugged") << 0u;
        QTest::newRow("not ethernet") << QStringLiteral("tunnel") << 0u;
        QTest::newRow("all ones is none") << QStringLiteral("all-ones") << 0u;
        QTest::newRow("unknown") << QStringLiteral("nothing") << 0u;
        QTest::newRow("empty") << QString() << 0u;
        // Trimming leaves an empty name here, which would equal that of the nameless adapter at
        // 10.0.0.9. The expected zero shows that an empty choice ends the search.
        QTest::newRow("blanks only") << QStringLiteral("   ") << 0u;
    }
    void chosenAdapter()
    {
        QFETCH(QString, name);
        QFETCH(quint32, address);
        m_fixture.adapters = {
            adapter("unplugged", 6, "0.0.0.0"),
            adapter("tunnel", 131, "10.9.9.9"),
            adapter("{4D36E972-ABCD}", 6, "192.168.10.5"),
            adapter("twice", 6, "0.0.0.0"),
            adapter("twice", 71, "10.0.0.2"),
            adapter("twice", 6, "10.0.0.3"),
            adapter("all-ones", 6, "255.255.255.255"),
            adapter("LAN 2", 6, "10.0.0.7"),
            adapter(QStringLiteral("Ethernet \u00DC").toUtf8(), 6, "10.0.0.8"),
            // No choice must not pick an adapter that has no name.
            adapter("", 6, "10.0.0.9"),
        };
        QCOMPARE(chosenAdapterAddress(source(), name).toUInt32(), address);
    }

    // A fresh context reads the system's tables.
    void contextDefaultsToTheSystem()
    {
        // Addresses of the objects are compared, so this is about which source is in use and not
        // about equal contents.
        QCOMPARE(&source(), &m_fixture);
        m_seams.reset();
        QCOMPARE(&source(), &HostInterfaceSource::system());
    }

    // The system's own tables, inside the test's namespace: loopback only.
    void systemTablesInIsolation()
    {
        // With null in place of the fixture the context falls back to the system's source.
        m_seams.setHostInterfaces(nullptr);
        HostAddrTable table;
        const int rows = GetHostAddrTable(source(), table);
        QVERIFY(rows >= 1);
        QVERIFY(std::any_of(table.begin(), table.end(), [](const HostAddrRow &r) {
            return r.address.toUInt32() == 0x7F000001u;
        }));
        QVERIFY(std::none_of(table.begin(), table.end(),
                             [](const HostAddrRow &r) { return r.isUsable(); }));

        AdapterList list;
        // The loopback adapter is listed although it is not usable. The filter acts in the
        // lookups, which is why "lo" gives zero below.
        QVERIFY(GetAdapterList(source(), list) >= 1);
        QVERIFY(std::none_of(list.begin(), list.end(),
                             [](const AdapterRecord &a) { return a.isUsable(); }));
        QCOMPARE(GetAdapterIpAddr(source(), "lo").toUInt32(), 0u);
        QCOMPARE(chosenAdapterAddress(source(), QStringLiteral("lo")).toUInt32(), 0u);
    }

private:
    // Declared before m_seams so that it is destroyed after it: the seams never hold the address
    // of a fixture that is already gone.
    FixtureInterfaces m_fixture;
    CoreSeams m_seams;
};

QTEST_GUILESS_MAIN(TestHostInterfaces)
#include "tst_hostinterfaces.moc"
