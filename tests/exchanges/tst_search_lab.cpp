/*
 * Runs device searches against simulated units on the lab network and checks what ends up in the
 * device table, what the units logged and how often the search paused. Before every test, init()
 * sets the loop counts, installs the recording timing and empties the table in the shared test
 * context. A test then starts its units, runs a SearchOperation and compares the table and report
 * with the datagrams logged by the simulator. Tests that need other host interfaces or real pauses
 * swap the seam after init(), and cleanup() puts everything back. The simulated units must be
 * started before the search, because they both answer it and log it.
 */
#include "CoreSeams.h"
#include "ExchangeTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/protocol/WriteConfigOperation.h"
#include "core/settings/ToolSettings.h"

#include <QElapsedTimer>
#include <QTest>
#include <limits>

using namespace ExchangeTest;

// The search against simulated units in the device namespace of the lab.
namespace {

// These three go into useSettings() and reappear in the expected numbers. A cycle is one request
// followed by 8 polls with a pause between polls, so 3 cycles give 3 * (8 - 1) = 21 pauses of 16
// ms. Delay must differ from the 100 ms pause at the end of a cycle, or the two counts in m_timing
// would mix.
constexpr int Cycles = 3;
constexpr int Polls = 8;
constexpr int Delay = 16;

constexpr int ManyUnits = 40;

const Mac UnitMac = mac("00:80:6D:00:00:01");
const QString PcAddress = QStringLiteral("10.48.0.1");
const QString SecondPcAddress = QStringLiteral("10.48.0.201"); // clear of the units

// Replaces the last byte of UnitMac, so unitMac(1) equals UnitMac and unitMac(17) ends in 11 hex.
// The cast keeps 8 bits, so the MACs are distinct only for n from 0 to 255.
Mac unitMac(int n)
{
    MacAddress::Bytes bytes = UnitMac.bytes();
    bytes[5] = static_cast<quint8>(n);
    return Mac(bytes);
}

// The host part is n + 1 because .1 belongs to the PC. Unit 17 therefore answers from 10.48.0.18.
QString unitAddress(int n)
{
    return QStringLiteral("10.48.0.%1").arg(n + 1); // unit 1 is the lab's 10.48.0.2
}

// Builds the expected sender list when one PC address sends a request in every cycle:
// repeated(PcAddress, 3) is that address three times. A count of 0 gives an empty list.
QStringList repeated(const QString &text, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

} // namespace

// The tests share one simulator, one pause recorder and the global test context, so each test
// relies on init() and cleanup() for a known start. The table and the abort flag would otherwise
// carry over from the test before.
class TestSearchLab : public QObject
{
    Q_OBJECT

private slots:
    // Adds the addresses of units 2 to 40 once for the whole run; the loop starts at 2 because the
    // lab already provides the address of unit 1. The addresses exist even in tests that start
    // fewer units, which matters for the logged count in targetRate().
    void initTestCase()
    {
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
        for (int n = 2; n <= ManyUnits; ++n)
            QVERIFY(SimProcess::addDeviceAddress(unitAddress(n)));
    }
    // Runs before every data row, not just before every test function, so each row starts with an
    // empty table and zeroed pause counts.
    void init()
    {
        useSettings(Cycles, Polls, Delay);
        m_seams.setTiming(&m_timing);
        m_timing.clear();
        // stop() installs a hook here that raises the abort flag. Left in place, it would end the
        // searches of later tests as soon as they found a unit.
        m_timing.onSleep = nullptr;
        testContext().AbortFlag = 0;
        testContext().ReleaseDeviceTable();
    }
    // Qt Test calls this even when a check has made the test function return early, so the extra
    // PC address is removed after a failure too. The flag limits the removal to tests that really
    // added it.
    void cleanup()
    {
        m_seams.reset();
        if (m_secondPcAddress)
            removePcAddress(SecondPcAddress);
        m_secondPcAddress = false;
        m_sim.stop();
    }

    // Each row describes one unit by its simulator switches and says whether its answer is listed
    // and at what length. The pause column is per cycle: normally 8 - 1 = 7, and 6 for the short
    // answer.
    void answers_data()
    {
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("length"); // of the stored block; 0: nothing stored
        QTest::addColumn<int>("pausesPerCycle");
        QTest::newRow("187 bytes") << QString() << QByteArray() << 187 << Polls - 1;
        // The poll after a short answer follows at once.
        QTest::newRow("186 bytes") << QStringLiteral("short") << QByteArray() << 0 << Polls - 2;
        // The 13 extra bytes are kept, so the stored block is 187 + 13 = 200 bytes long. In the
        // prefix row below, the 5 leading bytes are dropped and the length stays 187.
        QTest::newRow("longer answer stored whole")
            << QStringLiteral("extra=13") << QByteArray() << 200 << Polls - 1;
        QTest::newRow("bytes before the tag")
            << QStringLiteral("prefix=5") << QByteArray() << 187 << Polls - 1;
        QTest::newRow("untagged junk and a tag behind a zero byte")
            << QStringLiteral("junk") << QByteArray() << 187 << Polls - 1;
        // The expected length of 187 shows that the unit is still listed with a normal block
        // although it also sends an answer too long for the search.
        QTest::newRow("answer longer than 2047 bytes")
            << QStringLiteral("oversize") << QByteArray() << 187 << Polls - 1;
        // Type 1 and type 4 answers are read, since the pause count stays at 7, but they are not
        // listed. Type 3 is listed like the default unit.
        QTest::newRow("device type 1")
            << QStringLiteral("type=1") << QByteArray() << 0 << Polls - 1;
        QTest::newRow("device type 3")
            << QStringLiteral("type=3") << QByteArray() << 187 << Polls - 1;
        QTest::newRow("device type 4")
            << QStringLiteral("type=4") << QByteArray() << 0 << Polls - 1;
        QTest::newRow("search password")
            << QStringLiteral("password=Sesame12") << QByteArray("Sesame12") << 187 << Polls - 1;
        // The search sends only the first six characters of the unit's password. The unit still
        // logs the request, which answers() checks for every row, but it does not get into the
        // table.
        QTest::newRow("another search password")
            << QStringLiteral("password=Sesame12") << QByteArray("Sesame") << 0 << Polls - 1;
    }
    void answers()
    {
        QFETCH(QString, switches);
        QFETCH(QByteArray, password);
        QFETCH(int, length);
        QFETCH(int, pausesPerCycle);
        QVERIFY2(m_sim.start({deviceSpec(UnitMac, unitAddress(1), switches)}),
                 qPrintable(m_sim.errorText()));

        SearchOperation search(password);
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        // The length column doubles as the found flag: 0 means that no unit may be listed.
        QCOMPARE(search.foundCount(), length ? 1 : 0);
        // Every cycle sends a fresh request; a unit answering each of them is listed once.
        QCOMPARE(loggedSenders(m_sim, QStringLiteral("FOND")), repeated(PcAddress, Cycles));
        // With 3 cycles this is 21 pauses, or 18 in the row with the short answer. The next check
        // expects one pause of 100 ms per cycle on top of them.
        QCOMPARE(m_timing.count(Delay), Cycles * pausesPerCycle);
        QCOMPARE(m_timing.count(100), Cycles);
        // Without a listed unit there is no entry to compare, so the rows that expect nothing end
        // here.
        if (!length)
            return;
        const DeviceEntry &entry = testContext().DeviceTable[0];
        QCOMPARE(entry.state, DeviceEntry::StateAnswered);
        QCOMPARE(entry.macAddress, UnitMac);
        QCOMPARE(entry.ipAddress, NetLab::deviceAddress());
        QCOMPARE(entry.hostIpAddress, NetLab::pcAddress());
        QCOMPARE(entry.answerSenderAddress, NetLab::deviceAddress());
        QCOMPARE(entry.firmwareMajor, quint8(1));
        QCOMPARE(entry.firmwareMinor, quint8(23));
        QCOMPARE(int(entry.blockLength()), length);
        QVERIFY(entry.block.bytes().startsWith("IAMI"));
        QCOMPARE(entry.block.mac(), UnitMac);
        // The unit answered three requests, so a second used entry would mean that a repeated
        // answer had been taken for a new unit.
        QVERIFY(testContext().DeviceTable[1].block.isNull());
    }

    // Unit 2 is set to answer from the second request on, while units 1 and 3 answer the first.
    // Only the place of unit 2 is checked, because the order in which the other two answers arrive
    // is not fixed.
    void severalUnits()
    {
        QVERIFY(m_sim.start({deviceSpec(unitMac(1), unitAddress(1)),
                             deviceSpec(unitMac(2), unitAddress(2), QStringLiteral("cycle=2")),
                             deviceSpec(unitMac(3), unitAddress(3))}));
        SearchOperation search{QByteArray()};
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(search.foundCount(), 3);
        // A set drops equal values, so a size of 3 proves that the three entries hold three
        // different addresses.
        QSet<quint32> addresses;
        for (int i = 0; i < 3; ++i)
            addresses
                << testContext().DeviceTable[static_cast<std::size_t>(i)].ipAddress.toUInt32();
        QCOMPARE(addresses.size(), 3);
        // The unit that answered only the second request comes last.
        QCOMPARE(testContext().DeviceTable[2].macAddress, unitMac(2));
    }

    // A one-device search stops at the first unit it accepts.
    void oneDevice_data()
    {
        // The requests column tells an early stop from a full search: 1 when a unit is accepted in
        // the first cycle, 3 when no unit matches and all cycles run. The value "any" marks rows
        // where whichever unit answers first may win.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("found"); // MAC text, empty when nothing
        QTest::addColumn<int>("requests");
        QTest::newRow("MAC filter") << macText(unitMac(3)) << macText(unitMac(3)) << 1;
        QTest::newRow("no filter") << QString() << QStringLiteral("any") << 1;
        QTest::newRow("six zero bytes are no filter")
            << QStringLiteral("00:00:00:00:00:00") << QStringLiteral("any") << 1;
        QTest::newRow("MAC of no unit")
            << QStringLiteral("00:80:6D:99:99:99") << QString() << Cycles;
    }
    void oneDevice()
    {
        QFETCH(QString, filter);
        QFETCH(QString, found);
        QFETCH(int, requests);
        QVERIFY(m_sim.start({deviceSpec(unitMac(1), unitAddress(1)),
                             deviceSpec(unitMac(2), unitAddress(2)),
                             deviceSpec(unitMac(3), unitAddress(3))}));
        SearchOperation search(QByteArray(), true, mac(filter.toLatin1().constData()));
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(loggedSenders(m_sim, QStringLiteral("FOND")).size(), requests);
        // Without a match the search runs to its end, with 3 * (8 + 10 - 1) = 51 short pauses.
        if (found.isEmpty()) {
            QCOMPARE(search.foundCount(), 0);
            // One-device searches poll 10 more times per cycle.
            QCOMPARE(m_timing.count(Delay), Cycles * (Polls + 10 - 1));
            return;
        }
        QCOMPARE(search.foundCount(), 1);
        // The 100 ms pause closes a cycle. An accepted unit ends the search before that point, so
        // none may be recorded.
        QVERIFY(m_timing.count(100) == 0);
        if (found != QLatin1String("any"))
            QCOMPARE(macText(testContext().DeviceTable[0].macAddress), found);
    }

    // Start-up keeps any receive count of at least 1; the one-device search adds its
    // extra polls to it without overflowing.
    void oneDeviceStoredRecvCount_data()
    {
        // The first two rows sit where adding 10 polls leaves the range of a 32-bit int:
        // 2147483638 + 10 is 2147483648, one more than the largest value. The default of 60 is the
        // ordinary case.
        QTest::addColumn<int>("stored");
        QTest::newRow("largest int") << std::numeric_limits<int>::max();
        QTest::newRow("largest int less the extra polls plus 1")
            << std::numeric_limits<int>::max() - 9;
        QTest::newRow("default") << 60;
    }
    // The count takes the route it takes at start-up, from the store through loadToolSettings()
    // into the context, and must arrive unchanged. Even the largest count does not make the test
    // long, since the search stops at the first unit.
    void oneDeviceStoredRecvCount()
    {
        QFETCH(int, stored);
        SettingKey::MaxRecvLoopCount.write(stored);
        loadToolSettings(testContext().settings);
        QCOMPARE(testContext().settings.MaxRecvLoopCount, stored);
        QVERIFY(m_sim.start({deviceSpec(unitMac(1), unitAddress(1))}));
        SearchOperation search(QByteArray(), true);
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(search.foundCount(), 1);
        QCOMPARE(testContext().DeviceTable[0].macAddress, unitMac(1));
        // The store outlives this row, unlike the context that init() sets up again, so the
        // default is written back.
        SettingKey::MaxRecvLoopCount.write(SettingKey::MaxRecvLoopCount.defaultValue);
    }

    // Addresses in table order: the second-added PC address is listed first on purpose.
    void twoPcAddresses_data()
    {
        // Searching for all devices sends every cycle from the first address and then every cycle
        // from the second, six requests in all. Searching for one device ends after the first
        // request, so the second address is not used.
        QTest::addColumn<int>("oneDevice");
        QTest::addColumn<QStringList>("searchedFrom");
        QTest::newRow("all devices")
            << 0 << repeated(SecondPcAddress, Cycles) + repeated(PcAddress, Cycles);
        QTest::newRow("one device") << 1 << QStringList{SecondPcAddress};
    }
    void twoPcAddresses()
    {
        if (TestSupport::underWine())
            QSKIP(TestSupport::WineBindsTheAdapter);
        QFETCH(int, oneDevice);
        QFETCH(QStringList, searchedFrom);
        // The flag is a member so that cleanup() can remove the address even if a later check
        // fails.
        m_secondPcAddress = addPcAddress(SecondPcAddress);
        QVERIFY(m_secondPcAddress);
        FixtureInterfaces interfaces;
        // The loopback row stands between the two real addresses, and the expected sender list has
        // no entry for it.
        interfaces.rows = {FixtureInterfaces::row(NetLab::toAddress(SecondPcAddress)),
                           FixtureInterfaces::row(Ipv4Address(127, 0, 0, 1)),
                           FixtureInterfaces::row(NetLab::pcAddress())};
        m_seams.setHostInterfaces(&interfaces);
        QVERIFY(m_sim.start({deviceSpec(UnitMac, unitAddress(1))}));

        SearchOperation search(QByteArray(), oneDevice != 0);
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        // In the row for all devices the unit answers requests from both addresses, yet it is
        // listed once and keeps the PC address that found it first.
        QCOMPARE(search.foundCount(), 1);
        QCOMPARE(testContext().DeviceTable[0].hostIpAddress, NetLab::toAddress(SecondPcAddress));
        QCOMPARE(loggedSenders(m_sim, QStringLiteral("FOND")), searchedFrom);
    }

    // The 16th unit fills the table: the search ends there, on every address.
    void fullTable()
    {
        // The second PC address is there only to stay unused: a single logged request from
        // PcAddress proves that the search did not go on to the next address, nor to a second
        // cycle.
        m_secondPcAddress = addPcAddress(SecondPcAddress);
        QVERIFY(m_secondPcAddress);
        FixtureInterfaces interfaces;
        interfaces.rows = {FixtureInterfaces::row(NetLab::pcAddress()),
                           FixtureInterfaces::row(NetLab::toAddress(SecondPcAddress))};
        m_seams.setHostInterfaces(&interfaces);
        QStringList specs;
        // One unit more than the table holds, so one answer has to be left out. Which unit that is
        // depends on arrival order and is not checked.
        for (int n = 1; n <= 17; ++n)
            specs << deviceSpec(unitMac(n), unitAddress(n));
        QVERIFY(m_sim.start(specs));
        testContext().settings.MaxRecvLoopCount = 24; // room for every answer in one cycle

        SearchOperation search{QByteArray()};
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(search.foundCount(), DeviceTableSize);
        // Equal MACs would collapse in the set, so a size of DeviceTableSize means that no unit
        // took two entries.
        QSet<QString> macs;
        for (const DeviceEntry &entry : testContext().DeviceTable) {
            QCOMPARE(entry.state, DeviceEntry::StateAnswered);
            macs << macText(entry.macAddress);
        }
        QCOMPARE(macs.size(), DeviceTableSize);
        QCOMPARE(loggedSenders(m_sim, QStringLiteral("FOND")), QStringList{PcAddress});

        // A full table takes nothing more, even when asked to search again.
        const auto before = testContext().DeviceTable;
        // Calls the search for one address directly on the full table. It must report success and
        // leave all entries in place, which the loop below checks against the copy taken before.
        QCOMPARE(search.searchFrom(testContext(), NetLab::pcAddress()), int(RESULT_OK));
        QCOMPARE(search.foundCount(), DeviceTableSize);
        for (int i = 0; i < DeviceTableSize; ++i)
            QCOMPARE(testContext().DeviceTable[std::size_t(i)].macAddress,
                     before[std::size_t(i)].macAddress);
    }

    // Past the window's 16: every unit up to the cap, all read although they answer at once
    // and a cycle has fewer polls than answers.
    void manyUnits_data()
    {
        // The cap counts as reached when the number of units equals it, even if no unit was left
        // out: 40 units with a cap of 40 give true, and only the row without a cap gives false.
        QTest::addColumn<int>("cap");
        QTest::addColumn<int>("found");
        QTest::addColumn<bool>("capReached");
        QTest::newRow("the window's default") << DeviceTableSize << DeviceTableSize << true;
        QTest::newRow("cap at the count") << ManyUnits << ManyUnits << true;
        QTest::newRow("no cap") << int(SearchOptions::NoCap) << ManyUnits << false;
    }
    void manyUnits()
    {
        QFETCH(int, cap);
        QFETCH(int, found);
        QFETCH(bool, capReached);
        QStringList specs;
        for (int n = 1; n <= ManyUnits; ++n)
            specs << deviceSpec(unitMac(n), unitAddress(n));
        QVERIFY(m_sim.start(specs));
        // Back to real pauses. With one request and three polls for up to 40 answers, the test
        // passes only if a single poll can read more than one answer.
        m_seams.setTiming(nullptr);
        testContext().settings.MaxSendCmdLoopCount = 1;
        testContext().settings.MaxRecvLoopCount = 3;

        SearchOptions options;
        options.maxDevices = cap;
        SearchOperation search(QByteArray(), false, MacAddress(), options);
        QCOMPARE(search.run(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(search.foundCount(), found);
        QCOMPARE(testContext().DeviceCount, found);
        QCOMPARE(search.capReached(), capReached);
        QSet<QString> macs;
        for (int i = 0; i < found; ++i)
            macs << macText(testContext().DeviceTable[std::size_t(i)].macAddress);
        QCOMPARE(macs.size(), found);
        // The report has an entry for each host address, so the PC's own is looked up by address
        // and not taken by position.
        const auto &hosts = search.report().hosts;
        const auto pc = std::find_if(hosts.begin(), hosts.end(), [](const SearchReport::Host &h) {
            return h.address == NetLab::pcAddress();
        });
        QVERIFY(pc != hosts.end());
        QCOMPARE(pc->exchange.listed, found);
        QCOMPARE(pc->exchange.sent, 1);

        // Emptied for the next search, back to the table's own size.
        testContext().ReleaseDeviceTable();
        // The table had grown to hold 40 entries in the two larger rows. Releasing it must undo
        // that growth as well as clear the entries.
        QCOMPARE(testContext().DeviceTable.size(), std::size_t(DeviceTableSize));
    }

    // Targets are asked by unicast, each address once, the PC's own address never; a unit
    // that the broadcast found is listed once.
    void targetsBesideTheBroadcast()
    {
        // The broadcast and the unicast targets both reach the two units, and the report has to
        // keep the two ways apart. Address .3 is named twice, once inside the /29 range and once
        // alone, and must be asked once.
        QVERIFY(m_sim.start(
            {deviceSpec(unitMac(1), unitAddress(1)), deviceSpec(unitMac(2), unitAddress(2))}));
        QList<SearchTargets::Problem> problems;
        SearchOptions options;
        options.targets =
            SearchTargets::parse(QStringLiteral("10.48.0.0/29, 10.48.0.3"), &problems);
        QVERIFY(problems.isEmpty());
        SearchOperation search(QByteArray(), false, MacAddress(), options);
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(search.foundCount(), 2);
        const SearchReport &report = search.report();
        QVERIFY(report.hadTargets);
        QCOMPARE(report.targetAddresses, 5); // .2 to .6: not .0, .7 nor the PC's .1
        // Both units were already listed through the broadcast, so the targets add nothing. Their
        // unicast answers show up as duplicates instead, at least one for each unit.
        QCOMPARE(report.targets.listed, 0);
        QVERIFY(report.targets.drops.duplicate >= 2);
        // The list is empty although no unit was started at .4 to .6 of the range; .3, the address
        // also written singly, does answer.
        QVERIFY(report.silentTargets.empty());
        const QStringList to = loggedDestinations(m_sim, QStringLiteral("FOND"));
        QCOMPARE(to.count(unitAddress(1)), 1);
        QCOMPARE(to.count(unitAddress(2)), 1);
        for (int i = 0; i < search.foundCount(); ++i)
            QVERIFY(!testContext().DeviceTable[std::size_t(i)].reachedByUnicast);
    }

    // Where no broadcast goes, a target still finds the unit; it is then reached by its
    // address only, from the PC address the routing table picks, even with USE_BC_CFG.
    void unitFoundByTargetOnly()
    {
        // Unit 2 answers from the second request on and nothing answers at .250, so the three
        // targets need one, two and three requests.
        QVERIFY(m_sim.start({deviceSpec(unitMac(1), unitAddress(1)),
                             deviceSpec(unitMac(2), unitAddress(2), QStringLiteral("cycle=2"))}));
        FixtureInterfaces interfaces;
        // With loopback as the sole interface, the search has no address to broadcast from, and
        // the units can be found only through their targets.
        interfaces.rows = {FixtureInterfaces::row(Ipv4Address(127, 0, 0, 1))};
        m_seams.setHostInterfaces(&interfaces);
        m_seams.setTiming(nullptr);
        QList<SearchTargets::Problem> problems;
        SearchOptions options;
        options.targets = SearchTargets::parse(
            QStringLiteral("%1 %2 10.48.0.250").arg(unitAddress(1), unitAddress(2)), &problems);
        options.targetRate = 100;
        SearchOperation search(QByteArray(), false, MacAddress(), options);
        QCOMPARE(search.run(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(search.foundCount(), 2);
        // The unit that answers only the second request was asked again; the silent
        // address every cycle.
        const QStringList to = loggedDestinations(m_sim, QStringLiteral("FOND"));
        QCOMPARE(to.count(unitAddress(1)), 1);
        QCOMPARE(to.count(unitAddress(2)), 2);
        QCOMPARE(search.report().silentTargets,
                 std::vector<Ipv4Address>{NetLab::toAddress(QStringLiteral("10.48.0.250"))});
        // Cycle 1 asks all 3 targets, cycle 2 the 2 that have not answered, and cycle 3 only the
        // silent one: 3 + 2 + 1 = 6 datagrams.
        QCOMPARE(search.report().targets.sent, 3 + 2 + (Cycles - 2));
        // Unit 1 holds the first entry because unit 2 answers one cycle later.
        const DeviceEntry &unit = testContext().DeviceTable[0];
        QCOMPARE(unit.macAddress, unitMac(1));
        QVERIFY(unit.reachedByUnicast);
        QCOMPARE(unit.hostIpAddress, NetLab::pcAddress());

        // This switch asks for broadcasts when a configuration is written. The entry is marked as
        // reached by unicast, which must win, so the write is logged at the unit's own address.
        testContext().settings.USE_BC_CFG = 1;
        WriteConfigOperation write(unit);
        QCOMPARE(write.exchange(testContext(), noObserver()), int(RESULT_OK));
        const QStringList sets = loggedDestinations(m_sim, QStringLiteral("SETS"));
        QCOMPARE(sets, QStringList{unitAddress(1)});
    }

    // The sweep keeps to its rate: the i-th datagram no sooner than i/rate seconds in.
    void targetRate()
    {
        // The units stay silent, so the elapsed time comes from the sending rate and not from
        // answers. One cycle with one poll keeps the other pauses small.
        QStringList specs;
        for (int n = 1; n <= 12; ++n)
            specs << deviceSpec(unitMac(n), unitAddress(n), QStringLiteral("silent"));
        QVERIFY(m_sim.start(specs));
        FixtureInterfaces interfaces;
        interfaces.rows = {FixtureInterfaces::row(Ipv4Address(127, 0, 0, 1))};
        m_seams.setHostInterfaces(&interfaces);
        m_seams.setTiming(nullptr);
        testContext().settings.MaxSendCmdLoopCount = 1;
        testContext().settings.MaxRecvLoopCount = 1;
        QList<SearchTargets::Problem> problems;
        SearchOptions options;
        options.targets = SearchTargets::parse(QStringLiteral("10.48.0.0/28"), &problems);
        options.targetRate = 50;
        SearchOperation search(QByteArray(), false, MacAddress(), options);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(search.run(testContext(), noObserver()), int(RESULT_OK));
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(search.report().targetAddresses, 14); // .1 to .14: the fixture PC has no .1
        // At 50 datagrams a second they are 20 ms apart, so the last of 14 leaves no sooner than
        // 13 * 20 = 260 ms. The limit of 240 ms allows one interval of slack.
        QVERIFY2(elapsed >= 12 * 1000 / 50, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        // Every address the device namespace holds in the range: .2 to .14.
        QCOMPARE(loggedDestinations(m_sim, QStringLiteral("FOND")).size(), 13);
    }

    // Covers a search bound to one chosen PC address. An address that the PC does not have and the
    // loopback address both give RESULT_NO_HOST and no request at all.
    void selectedInterface_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("found");
        QTest::newRow("on the PC") << PcAddress << int(RESULT_OK) << 1;
        QTest::newRow("gone from the PC")
            << QStringLiteral("10.48.0.99") << int(RESULT_NO_HOST) << 0;
        QTest::newRow("loopback") << QStringLiteral("127.0.0.1") << int(RESULT_NO_HOST) << 0;
    }
    void selectedInterface()
    {
        QFETCH(QString, selected);
        QFETCH(int, result);
        QFETCH(int, found);
        QVERIFY(m_sim.start({deviceSpec(UnitMac, unitAddress(1))}));
        // With ALL_HOST_SCAN at 0 the search uses SelectedHostIp instead of every host address.
        testContext().settings.ALL_HOST_SCAN = 0;
        testContext().SelectedHostIp = NetLab::toAddress(selected);
        SearchOperation search{QByteArray()};
        QCOMPARE(search.exchange(testContext(), noObserver()), result);
        QCOMPARE(search.foundCount(), found);
        // Gives a datagram still on its way time to be logged. Without the wait, the expected
        // count of 0 could pass too early.
        QTest::qWait(100);
        QCOMPARE(loggedSenders(m_sim, QStringLiteral("FOND")).size(), found ? Cycles : 0);
    }

    // A stop keeps what was found and is no failure.
    void stop()
    {
        QVERIFY(m_sim.start({deviceSpec(UnitMac, unitAddress(1))}));
        // The hook runs at each recorded pause, so the abort comes after the first answer has been
        // stored and still within cycle 1. That is why one request is logged instead of three.
        m_timing.onSleep = [](int) {
            if (testContext().DeviceTable[0].state == DeviceEntry::StateAnswered)
                testContext().AbortFlag = 1;
        };
        SearchOperation search{QByteArray()};
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(search.foundCount(), 1);
        QCOMPARE(testContext().DeviceTable[0].macAddress, UnitMac);
        QCOMPARE(loggedSenders(m_sim, QStringLiteral("FOND")).size(), 1);
    }

    // The real pauses, without the recorder: about a cycle's polls and 100 ms per cycle.
    void realTiming()
    {
        m_seams.setTiming(nullptr);
        QVERIFY(m_sim.start({deviceSpec(UnitMac, unitAddress(1))}));
        testContext().settings.RecvDelay_msec = 20;
        QElapsedTimer timer;
        timer.start();
        SearchOperation search{QByteArray()};
        QCOMPARE(search.exchange(testContext(), noObserver()), int(RESULT_OK));
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(search.foundCount(), 1);
        // 3 * (7 * 20 + 100) = 720 ms, so the accepted range runs from 720 ms to just under 3 *
        // 720 + 2000 = 4160 ms.
        const int planned = Cycles * ((Polls - 1) * 20 + 100);
        // The lower bound is the point; the upper one only catches pauses that are far
        // too long, with room for a loaded machine running the sanitizer build.
        QVERIFY2(elapsed >= planned && elapsed < 3 * planned + 2000,
                 qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

private:
    // Members are destroyed in reverse order, so m_seams goes first, while the m_timing it was
    // given still exists. Keep it last.
    SimProcess m_sim;
    RecordingTiming m_timing;
    bool m_secondPcAddress = false;
    CoreSeams m_seams;
};

QTEST_GUILESS_MAIN(TestSearchLab)
#include "tst_search_lab.moc"
