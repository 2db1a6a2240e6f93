/*
 * Runs the control tool against one simulated unit on the far side of a router and checks both
 * sides of each exchange: the tool's exit status and output, and the packets the simulator logged.
 * The simulator starts once, before the test slot, and its log is shared by the later steps, so
 * their order matters.
 */
#include "CtlTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include <QJsonObject>
#include <QTest>

using namespace CtlTest;

namespace {
const QString UnitMac = QStringLiteral("02:49:00:00:00:01");
const QString UnitAddress = QStringLiteral("10.49.0.2");
} // namespace

// nq48ctl in the routed lab: a unit behind the router found by --target and written there.
class TestCtlRouted : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip here, in initTestCase, also skips the test slot, so a machine without the lab
        // reports no failure.
        if (const QString missing = labMissing(true); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY2(m_sim.start({QStringLiteral("mac=%1,ip=%2").arg(UnitMac, UnitAddress)}),
                 qPrintable(m_sim.errorText()));
    }

    void searchAndSetByTarget()
    {
        const QStringList target{QStringLiteral("--target"), QStringLiteral("10.49.0.0/29")};
        CtlRun run = runCtl(Quick + target + QStringList{QStringLiteral("search")},
                            withPassword(QByteArray()));
        QCOMPARE(run.status, 0);
        QCOMPARE(
            run.out.trimmed(),
            QStringLiteral("1 %1 %2 1.23 %3").arg(UnitMac, UnitAddress, NetLab::pcAddressText()));

        // Without the target nothing answers: the broadcast stays on the PC's segment.
        run = runCtl(Quick + QStringList{QStringLiteral("search")}, withPassword(QByteArray()));
        // A search that finds nothing still exits with 0; only the empty output shows the miss.
        QCOMPARE(run.status, 0);
        QVERIFY(run.out.isEmpty());

        run = runCtl(Quick + target +
                         QStringList{QStringLiteral("--mac"), UnitMac, QStringLiteral("set"),
                                     QStringLiteral("localPort=10777")},
                     withPassword(QByteArray()));
        QCOMPARE(run.status, 0);
        // Keeps the event loop running for 100 ms, giving the simulator's log time to arrive
        // before it is counted.
        QTest::qWait(100);
        const QList<QJsonObject> sets = m_sim.logLines(QStringLiteral("SETS"));
        // Must precede sets[0]: a failed QCOMPARE returns from the slot, so an empty list is never
        // indexed.
        QCOMPARE(sets.size(), 1);
        // The part before the first colon is the address, without any port.
        QCOMPARE(sets[0].value(QStringLiteral("to")).toString().section(QLatin1Char(':'), 0, 0),
                 UnitAddress);

        // reset with a target: the unit searched for among the targets, then reset by its
        // address; without one the broadcast would not reach it.
        run = runCtl(Quick + QStringList{QStringLiteral("--yes"), QStringLiteral("reset"), UnitMac},
                     withPassword(QByteArray()));
        QVERIFY(run.status != 0);
        // With no REST logged so far, the single entry counted below must come from the targeted
        // reset.
        QVERIFY(m_sim.logLines(QStringLiteral("REST")).isEmpty());
        run = runCtl(Quick + target +
                         QStringList{QStringLiteral("--yes"), QStringLiteral("reset"), UnitMac},
                     withPassword(QByteArray()));
        QCOMPARE(run.status, 0);
        QTest::qWait(100);
        const QList<QJsonObject> rest = m_sim.logLines(QStringLiteral("REST"));
        QCOMPARE(rest.size(), 1);
        QCOMPARE(rest[0].value(QStringLiteral("to")).toString().section(QLatin1Char(':'), 0, 0),
                 UnitAddress);
    }

private:
    SimProcess m_sim;
};

QTEST_GUILESS_MAIN(TestCtlRouted)
#include "tst_ctl_routed.moc"
