/*
 * Feeds written target lists, networks and cache files to the parsers and compares what comes back
 * with fixed expectations, with no GUI or network traffic. The parsing tests take their input from
 * table rows and gather reports in a problem list passed by pointer. Parsed targets then go
 * through dropPcAddresses() or addresses(), whose text or order is compared. The cache tests write
 * to a temporary folder of their own, so the tests share no state and can run in any order.
 */
#include "core/net/Ipv4Network.h"
#include "core/protocol/KnownUnits.h"
#include "core/protocol/SearchTargets.h"

#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using Problem = SearchTargets::Problem;
// Lets the enum be a data column and be read back with QFETCH. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace below.
Q_DECLARE_METATYPE(Problem::Kind)

namespace {

Ipv4Address ip(const char *text)
{
    // The parse result is dereferenced unchecked, so the text must be a valid dotted address.
    return *Ipv4Address::parse(QByteArrayView(text));
}

HostAddrRow host(const char *text)
{
    HostAddrRow row;
    row.address = ip(text);
    return row;
}

// Strings instead of addresses let a failed QCOMPARE print the first entry that differs.
QStringList texts(const std::vector<Ipv4Address> &addresses)
{
    QStringList list;
    for (const Ipv4Address address : addresses)
        list << address.toString();
    return list;
}

} // namespace

// The search targets as a user writes them, and the units earlier searches remember.
class TestSearchTargets : public QObject
{
    Q_OBJECT

private slots:
    void networkParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::addColumn<quint64>("size");
        QTest::newRow("address") << QStringLiteral("10.1.2.3") << QStringLiteral("10.1.2.3")
                                 << quint64(1);
        // Blanks around the text are ignored; a /24 leaves 8 host bits, hence 2^8 = 256 addresses.
        QTest::newRow("/24") << QStringLiteral(" 10.1.2.0/24 ") << QStringLiteral("10.1.2.0/24")
                             << quint64(256);
        QTest::newRow("/32") << QStringLiteral("10.1.2.3/32") << QStringLiteral("10.1.2.3")
                             << quint64(1);
        // 2^32 addresses is one more than 32 bits can hold, which is why sizes are quint64 and the
        // 1 is widened before the shift.
        QTest::newRow("/0") << QStringLiteral("0.0.0.0/0") << QStringLiteral("0.0.0.0/0")
                            << (quint64(1) << 32);
        // The /24 around this address starts at 10.1.2.0. The text is refused, not rounded down to
        // that start.
        QTest::newRow("not the first address")
            << QStringLiteral("10.1.2.3/24") << QString() << quint64(0);
        QTest::newRow("prefix 33") << QStringLiteral("10.1.2.0/33") << QString() << quint64(0);
        // A general integer conversion would accept the plus sign, so the prefix needs a stricter
        // check.
        QTest::newRow("signed prefix") << QStringLiteral("10.1.2.0/+24") << QString() << quint64(0);
        QTest::newRow("empty prefix") << QStringLiteral("10.1.2.0/") << QString() << quint64(0);
        QTest::newRow("host name") << QStringLiteral("unit.example") << QString() << quint64(0);
        QTest::newRow("five parts") << QStringLiteral("10.1.2.3.4") << QString() << quint64(0);
    }
    void networkParsing()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QFETCH(quint64, size);
        const auto network = Ipv4Network::parse(text);
        // A refused row ends after this comparison, as there is no network to look into.
        QCOMPARE(network.has_value(), !shown.isEmpty());
        if (!network)
            return;
        QCOMPARE(network->toString(), shown);
        QCOMPARE(network->size(), size);
        QVERIFY(network->contains(network->first()) && network->contains(network->last()));
    }

    void problems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Problem::Kind>("kind");
        QTest::addColumn<QString>("entry");
        QTest::newRow("garbage") << QStringLiteral("10.1.2.3, nonsense") << Problem::NotAnAddress
                                 << QStringLiteral("nonsense");
        // A /15 holds 131072 addresses. The last row shows that a /16, with 65536, still passes.
        QTest::newRow("larger than a /16")
            << QStringLiteral("10.0.0.0/15") << Problem::RangeTooLarge
            << QStringLiteral("10.0.0.0/15");
        QTest::newRow("multicast")
            << QStringLiteral("239.1.1.1") << Problem::Multicast << QStringLiteral("239.1.1.1");
        QTest::newRow("broadcast") << QStringLiteral("255.255.255.255") << Problem::Broadcast
                                   << QStringLiteral("255.255.255.255");
        QTest::newRow("loopback") << QStringLiteral("127.0.0.0/24") << Problem::Reserved
                                  << QStringLiteral("127.0.0.0/24");
        QTest::newRow("zero network")
            << QStringLiteral("0.0.0.0") << Problem::Reserved << QStringLiteral("0.0.0.0");
        // The /16 uses up the 65536 addresses by itself, and the /24 would make it 65792. The
        // report names the entry that crosses the limit, not the one that filled it.
        QTest::newRow("past 65536 addresses")
            << QStringLiteral("10.1.0.0/16 10.2.0.0/24") << Problem::TooManyAddresses
            << QStringLiteral("10.2.0.0/24");
    }
    void problems()
    {
        QFETCH(QString, text);
        QFETCH(Problem::Kind, kind);
        QFETCH(QString, entry);
        QList<Problem> problems;
        const SearchTargets targets = SearchTargets::parse(text, &problems);
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.first().kind, kind);
        QCOMPARE(problems.first().entry, entry);
        // The entry with a problem is left out, the others stay.
        for (const Ipv4Network &network : targets.entries())
            QVERIFY(network.toString() != entry);
    }

    void listForms()
    {
        QList<Problem> problems;
        const SearchTargets targets = SearchTargets::parse(
            QStringLiteral(
                "10.1.2.3,10.1.2.3; 10.9.0.0/30\n# a comment 1.2.3.4\n\t10.1.2.4 # 5.6.7.8"),
            &problems);
        QVERIFY(problems.isEmpty());
        QCOMPARE(targets.toText(), QStringLiteral("10.1.2.3, 10.9.0.0/30, 10.1.2.4"));
        QVERIFY(targets.isSingleAddress(ip("10.1.2.4")));
        QVERIFY(!targets.isSingleAddress(ip("10.9.0.1")));
    }

    void pcAddressRefused()
    {
        QList<Problem> problems;
        SearchTargets targets =
            SearchTargets::parse(QStringLiteral("10.48.0.1 10.48.0.2"), &problems);
        targets.dropPcAddresses({host("127.0.0.1"), host("10.48.0.1")}, &problems);
        QCOMPARE(problems.size(), 1);
        QCOMPARE(problems.first().kind, Problem::PcAddress);
        QCOMPARE(problems.first().entry, QStringLiteral("10.48.0.1"));
        QCOMPARE(targets.toText(), QStringLiteral("10.48.0.2"));
    }

    // Remembered units first; a range's own network and broadcast addresses and the PC's
    // address never; each address once.
    void sweepOrder()
    {
        QList<Problem> problems;
        const SearchTargets targets =
            SearchTargets::parse(QStringLiteral("10.5.0.0/29 10.5.0.3 10.6.0.0/31"), &problems);
        const std::vector<Ipv4Address> remembered{ip("10.5.0.6"), ip("192.168.1.9"),
                                                  ip("10.5.0.7")};
        QCOMPARE(texts(targets.addresses(remembered, {host("10.5.0.2")})),
                 QStringLiteral("10.5.0.6 10.5.0.1 10.5.0.3 10.5.0.4 10.5.0.5 10.6.0.0 10.6.0.1")
                     .split(QLatin1Char(' ')));
    }

    void knownUnits()
    {
        QTemporaryDir folder;
        // The cache subfolder does not exist yet: load() must take that as an empty cache, and
        // remember() must create it.
        const QString path = folder.filePath(QStringLiteral("cache/known-units"));
        const KnownUnits cache(path);
        QVERIFY(cache.load().empty());
        const MacAddress first(MacAddress::Bytes{2, 0x48, 0, 0, 0, 1});
        const MacAddress second(MacAddress::Bytes{2, 0x48, 0, 0, 0, 2});
        QVERIFY(cache.remember({{first, ip("10.5.0.1")}, {second, ip("10.5.0.2")}}));
        // The latest search first; a unit that moved keeps only its new address.
        QVERIFY(cache.remember({{second, ip("10.6.0.2")}}));
        const std::vector<KnownUnits::Unit> units = cache.load();
        QCOMPARE(units.size(), std::size_t(2));
        QCOMPARE(units[0].mac, second);
        QCOMPARE(units[0].address, ip("10.6.0.2"));
        QCOMPARE(units[1].mac, first);

        std::vector<KnownUnits::Unit> many;
        // The last two MAC bytes hold i, which keeps the units distinct below 65536: i = 300 gives
        // bytes 1 and 44, and address 10.0.1.44.
        for (int i = 0; i < KnownUnits::MostUnits + 10; ++i)
            many.push_back({MacAddress::Bytes{2, 0, 0, 0, quint8(i >> 8), quint8(i)},
                            Ipv4Address(0x0A000000u + quint32(i))});
        QVERIFY(cache.remember(many));
        QCOMPARE(int(cache.load().size()), KnownUnits::MostUnits);
    }

    // A cache that is broken, or not a file at all, is only no help.
    void knownUnitsBroken_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The line itself is well formed, so the missing header alone makes the file worthless.
        QTest::newRow("no header") << QByteArray("02:48:00:00:00:01 10.5.0.1\n");
        // Behind a good header, the lines fail in turn by unreadable text, a missing address, a
        // MAC of zeros and an address part above 255.
        QTest::newRow("garbage lines")
            << QByteArray("nq48-known-units 1\nxx yy\n02:48:00:00:00:01\n"
                          "00:00:00:00:00:00 10.1.1.1\n02:48:00:00:00:01 10.5.0.300\n");
        // The length is given because the leading zero byte would otherwise end the string.
        QTest::newRow("binary") << QByteArray("\0\xff\x01\x02", 4);
    }
    void knownUnitsBroken()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("known-units"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QVERIFY(KnownUnits(path).load().empty());
    }

#ifndef Q_OS_WIN
    // Opening a FIFO for reading normally blocks until a writer opens it, so a plain open in
    // load() would hang here.
    void knownUnitsFifo()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("known-units"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QVERIFY(KnownUnits(path).load().empty()); // at once, without a writer
    }
#endif
};

QTEST_GUILESS_MAIN(TestSearchTargets)
#include "tst_searchtargets.moc"
