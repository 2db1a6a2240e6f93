#include "CoreSeams.h"
#include "ExchangeTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/PinMonitorOperation.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/protocol/WriteConfigOperation.h"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QTest>
#include <QThread>

using namespace ExchangeTest;

// Units behind a router, in the second subnet of the routed lab: no broadcast of the PC
// reaches them, a search target does, and every later exchange goes by unicast even where
// the tool settings ask for broadcasts.
namespace {

const Mac FirstMac = mac("02:49:00:00:00:01");
const Mac SecondMac = mac("02:49:00:00:00:02");
const QString FirstAddress = QStringLiteral("10.49.0.2");
const QString SecondAddress = QStringLiteral("10.49.0.3");

QStringList destinations(const SimProcess &sim, const QString &tag)
{
    return loggedDestinations(sim, tag);
}

} // namespace

class TestRoutedLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!NetLab::available() || !NetLab::routed())
            QSKIP("needs the routed lab of nq48-netns-run --lab --routed");
        QVERIFY(SimProcess::addDeviceAddress(SecondAddress));
    }
    void init()
    {
        useSettings(3, 8, 16);
        testContext().AbortFlag = 0;
        testContext().ReleaseDeviceTable();
        QVERIFY2(m_sim.start({deviceSpec(FirstMac, FirstAddress, QStringLiteral("pins=100")),
                              deviceSpec(SecondMac, SecondAddress)}),
                 qPrintable(m_sim.errorText()));
    }
    void cleanup()
    {
        m_seams.reset();
        m_sim.stop();
    }

    void broadcastAloneFindsNothing()
    {
        SearchOperation search{QByteArray()};
        QCOMPARE(search.run(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(search.foundCount(), 0);
        QVERIFY(m_sim.logLines(QStringLiteral("FOND")).isEmpty());
    }

    // Found through the router by a range, then written, updated, monitored and reset by
    // unicast from the PC address the routing table picked, with the broadcast switches on.
    void workedOnThroughTheRouter()
    {
        const DeviceEntry unit = searchTargets(QStringLiteral("10.49.0.0/24"));
        QCOMPARE(unit.macAddress, FirstMac);
        testContext().settings.USE_BC_CFG = 1;
        testContext().settings.USE_BC_FUP = 1;

        // Write: a new local port in force afterwards.
        DeviceEntry edited = unit;
        edited.block.setNumber(DeviceInfoBlock::localPort, 10123);
        WriteConfigOperation write(edited);
        QCOMPARE(write.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(write.unit().block.number(DeviceInfoBlock::localPort), 10123);
        QCOMPARE(destinations(m_sim, QStringLiteral("SETS")), QStringList{FirstAddress});

        // Firmware: the announcement and the stream both reach the unit.
        const QByteArray image(3000, 'f');
        FirmwareOperation transfer(unit, image);
        QCOMPARE(transfer.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(destinations(m_sim, QStringLiteral("FIRM")), QStringList{FirstAddress});

        // Pin monitor: the unit's reports come back through the router.
        MessageSink sink;
        PinMonitorOperation monitor(unit);
        int monitorResult = 0;
        std::unique_ptr<QThread> thread(
            QThread::create([&] { monitorResult = monitor.exchange(testContext(), sink); }));
        thread->start();
        const QDeadlineTimer deadline(5000);
        int reports = 0;
        while (reports == 0 && !deadline.hasExpired()) {
            QTest::qWait(20);
            for (const MessageSink::Message &message : sink.take())
                reports += message.type == MessageSink::PinState ? 1 : 0;
        }
        testContext().AbortFlag = 1;
        thread->wait();
        testContext().AbortFlag = 0;
        QVERIFY(reports > 0);

        // Factory reset of the listed unit: by its address, though USE_BC_CFG asks for
        // broadcasts.
        FactoryResetOperation reset(unit.macAddress, &unit, false);
        QVERIFY(reset.reachesByUnicastOnly());
        QCOMPARE(reset.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(destinations(m_sim, QStringLiteral("REST")), QStringList{FirstAddress});
    }

    // Two single addresses: both units found, each asked once; no broadcast reaches them.
    void singleAddressTargets()
    {
        searchTargets(FirstAddress + QStringLiteral(", ") + SecondAddress);
        QCOMPARE(testContext().DeviceCount, 2);
        QStringList fond = destinations(m_sim, QStringLiteral("FOND"));
        fond.sort();
        QCOMPARE(fond, (QStringList{FirstAddress, SecondAddress}));
    }

private:
    // Runs a search with these targets; the entry of the first unit.
    DeviceEntry searchTargets(const QString &text)
    {
        QList<SearchTargets::Problem> problems;
        SearchOptions options;
        options.targets = SearchTargets::parse(text, &problems);
        [&] { QVERIFY(problems.isEmpty()); }();
        SearchOperation search(QByteArray(), false, MacAddress(), options);
        const int result = search.run(testContext(), noObserver());
        [&] {
            QCOMPARE(result, int(RESULT_OK));
            QVERIFY(search.foundCount() >= 1);
        }();
        for (int i = 0; i < search.foundCount(); ++i) {
            const DeviceEntry &entry = testContext().DeviceTable[std::size_t(i)];
            [&] {
                QVERIFY(entry.reachedByUnicast);
                QCOMPARE(entry.hostIpAddress, NetLab::pcAddress());
            }();
        }
        for (int i = 0; i < search.foundCount(); ++i) {
            if (testContext().DeviceTable[std::size_t(i)].macAddress == FirstMac)
                return testContext().DeviceTable[std::size_t(i)];
        }
        return testContext().DeviceTable[0];
    }

    SimProcess m_sim;
    CoreSeams m_seams;
};

QTEST_GUILESS_MAIN(TestRoutedLab)
#include "tst_routed_lab.moc"
