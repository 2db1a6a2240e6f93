/*
 * Starts a simulator of 200 units behind a router and sends it FOND datagrams from the PC's side,
 * to show that a unicast request is answered by the unit it names and that a broadcast goes
 * unanswered. init() gives each data row a new simulator and a newly bound socket, and cleanup()
 * ends both, so the log lines a test counts come from its own requests. Every check has two sides:
 * what the socket receives, and what the simulator's log says arrived.
 */
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "core/net/MacAddress.h"
#include "core/protocol/DeviceInfoBlock.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTest>
#include <QUdpSocket>

namespace {

constexpr quint16 DevicePort = 5003;
constexpr int UnitCount = 200;
const QString FirstMac = QStringLiteral("02:49:00:00:00:01");

// Four letters and eight spaces, 12 bytes in all; the senders compare writeDatagram()'s result
// with this size.
QByteArray fond()
{
    return QByteArray("FOND") + QByteArray(8, ' ');
}

// Units count from 0 and their addresses follow each other as plain integers, so unit 199 is
// deviceAddress() + 199. k has to stay below UnitCount to name a simulated unit.
quint32 unitAddress(int k)
{
    return NetLab::deviceAddress().toUInt32() + static_cast<quint32>(k);
}

} // namespace

// Units on a subnet of their own behind a router: the PC reaches them by unicast
// only, as it would reach units on another segment of a site.
class TestSimRouted : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the whole class, so no test runs without the namespaces.
        if (!NetLab::routed())
            QSKIP("needs the pc/router/device namespaces of nq48-netns-run --lab --routed");
        // The first unit's address is on the interface; the others are the namespace's
        // through a local route.
        QVERIFY(NetLab::ownDeviceAddresses(Ipv4Address(unitAddress(1)), UnitCount - 1));
    }

    void init()
    {
        TestSupport::clearSettings();
        QVERIFY2(m_sim.start({QStringLiteral("mac=%1,ip=%2,count=%3")
                                  .arg(FirstMac, NetLab::deviceAddressText())
                                  .arg(UnitCount)}),
                 qPrintable(m_sim.errorText()));
        // Port 0 lets the system pick a free port, which the log check reads back with
        // localPort(). Binding to the PC's address fixes the sender the units see.
        QVERIFY(m_socket.bind(QHostAddress(NetLab::pcAddress().toUInt32()), 0));
    }

    // Runs after a failed test too, so no simulator is left over for the next row.
    void cleanup()
    {
        m_socket.close();
        QVERIFY(m_sim.stop());
    }

    void unicastCrossesTheRouter_data()
    {
        QTest::addColumn<int>("unit");
        QTest::newRow("first, on the interface") << 0;
        QTest::newRow("last, in the local route") << UnitCount - 1;
    }

    void unicastCrossesTheRouter()
    {
        QFETCH(int, unit);
        const QHostAddress address(unitAddress(unit));
        QCOMPARE(m_socket.writeDatagram(fond(), address, DevicePort), qint64(fond().size()));
        QVERIFY(m_socket.waitForReadyRead(3000));
        const QNetworkDatagram answer = m_socket.receiveDatagram();
        // A host with many addresses could answer from another of them, so the sender is compared
        // with the very address that was asked.
        QCOMPARE(answer.senderAddress().toIPv4Address(), unitAddress(unit));
        QCOMPARE(answer.senderPort(), int(DevicePort));
        const DeviceInfoBlock block(answer.data());
        QCOMPARE(block.bytes().left(4), QByteArray("IAMI"));
        QCOMPARE(block.addressValue(DeviceInfoBlock::ipAddress).toUInt32(), unitAddress(unit));

        // The router forwards without translating: the unit saw the PC's own address.
        const QList<QJsonObject> lines = m_sim.logLines(QStringLiteral("FOND"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].value(QStringLiteral("from")).toString(),
                 QStringLiteral("%1:%2").arg(NetLab::pcAddressText()).arg(m_socket.localPort()));
        QCOMPARE(lines[0].value(QStringLiteral("to")).toString(), address.toString());
        QVERIFY(!m_socket.waitForReadyRead(200)); // no second answer
    }

    void broadcastStaysOnThePcSide_data()
    {
        QTest::addColumn<QString>("destination");
        QTest::newRow("limited broadcast") << QStringLiteral("255.255.255.255");
        QTest::newRow("the pc subnet's broadcast") << QStringLiteral("10.48.0.255");
        QTest::newRow("the device subnet's broadcast") << QStringLiteral("10.49.0.255");
    }

    void broadcastStaysOnThePcSide()
    {
        QFETCH(QString, destination);
        m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
        QCOMPARE(m_socket.writeDatagram(fond(), QHostAddress(destination), DevicePort),
                 qint64(fond().size()));
        // Silence is only half the proof: a unit could get the request without its answer coming
        // back. The log check below covers that.
        QVERIFY(!m_socket.waitForReadyRead(400));
        // A unicast sent after it arrives; had the broadcast crossed, it would be logged
        // first.
        QCOMPARE(m_socket.writeDatagram(fond(), QHostAddress(unitAddress(0)), DevicePort),
                 qint64(fond().size()));
        QVERIFY(m_sim.waitForLog(QStringLiteral("FOND"), 1));
        const QList<QJsonObject> lines = m_sim.logLines(QStringLiteral("FOND"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].value(QStringLiteral("broadcast")).toBool(), false);
        // This answer also shows that the unit was up and reachable, so the silence above was not
        // that of a dead simulator.
        QVERIFY(m_socket.waitForReadyRead(3000));
        QCOMPARE(m_socket.receiveDatagram().senderAddress().toIPv4Address(), unitAddress(0));
    }

private:
    SimProcess m_sim;
    QUdpSocket m_socket;
};

QTEST_GUILESS_MAIN(TestSimRouted)
#include "tst_sim_routed.moc"
