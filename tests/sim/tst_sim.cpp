/*
 * Drives the simulator program as a separate process and checks what it sends back and what it
 * logs. A case builds a device spec, starts the program through SimProcess, sends tagged UDP
 * datagrams from a PcPeer socket, then compares the answers with the bytes expected and, often,
 * with the simulator's log lines. Firmware cases add a TCP stream on port 5005 after the UDP
 * exchange. The cases share the addresses and route that initTestCase sets up once, so the
 * simulator of one case has to be gone before the next one starts on the same address. Later cases
 * leave PcPeer out and start the program directly to check exit codes, file permissions and error
 * text.
 */
#include "AddressToString.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "core/net/MacAddress.h"
#include "core/protocol/DeviceInfoBlock.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

namespace {

// The text and the byte form must name the same MAC: specs and log lines use the text, datagrams
// the bytes.
const QString DevMac = QStringLiteral("00:11:22:33:44:55");
const QByteArray DevMacBytes = QByteArray::fromHex("001122334455");
// A second address owned by the device namespace. It serves as a second unit in one case and as an
// address that belongs to no unit in another.
const QString OtherAddress = QStringLiteral("10.48.0.3");
constexpr quint16 DevicePort = 5003;

// Units from one count= spec, owned by the device namespace through a local route; the
// first MAC's last byte carries into the next one.
constexpr int ManyCount = 300;
const QString ManyFirstAddress = QStringLiteral("10.50.0.2");
const QString ManySubnet = QStringLiteral("10.50.0.0/22");
// Units 0 and 1 end in fe and ff, and unit 2 is 02:50:00:00:01:00.
const QString ManyFirstMac = QStringLiteral("02:50:00:00:00:fe");

// Gives the whole range as a single device spec; extra is appended after a comma as further keys,
// and an empty extra adds no trailing comma.
QString manySpec(const QString &extra = QString())
{
    QString text =
        QStringLiteral("mac=%1,ip=%2,count=%3").arg(ManyFirstMac, ManyFirstAddress).arg(ManyCount);
    if (!extra.isEmpty())
        text += QLatin1Char(',') + extra;
    return text;
}

// Plain integer addition on the address value, so the carry into the third byte comes by itself: k
// = 254 gives 10.50.1.0.
quint32 manyAddress(int k)
{
    return NetLab::toAddress(ManyFirstAddress).toUInt32() + static_cast<quint32>(k);
}

QByteArray manyMac(int k)
{
    // The same value as ManyFirstMac in numeric form; change both together, or the expected MACs
    // no longer match the spec.
    quint64 mac = 0x0250000000FEull + static_cast<quint64>(k);
    QByteArray bytes(6, '\0');
    // Fills from the last byte backwards, which puts the most significant byte first, as in the
    // datagrams. For k = 2 the sum ends in 0100, so the last two bytes become 01 and 00.
    for (int i = 5; i >= 0; --i, mac >>= 8)
        bytes[i] = static_cast<char>(mac & 0xFF);
    return bytes;
}

// Builds the spec of the single unit most cases use. Extra keys follow after a comma, for example
// "password=secret".
QString spec(const QString &extra = QString())
{
    QString text = QStringLiteral("mac=%1,ip=%2").arg(DevMac, NetLab::deviceAddressText());
    if (!extra.isEmpty())
        text += QLatin1Char(',') + extra;
    return text;
}

// A search request is the tag and an eight-byte password field, 12 bytes in all. The field is not
// padded here, so callers pass exactly eight characters unless they want a malformed request.
QByteArray fond(const QByteArray &password = QByteArray(8, ' '))
{
    return QByteArray("FOND") + password;
}

// Turns a block received from a unit into a request by overwriting its four-byte tag. The block is
// taken by value, so the caller's copy keeps its own tag. Anything past the block size is cut off,
// while a shorter block stays short.
QByteArray request(const char *tag, QByteArray block)
{
    block.replace(0, 4, tag);
    return block.left(DeviceInfoBlock::Size);
}

// Tag and MAC, 10 bytes when the MAC is whole.
QByteArray rest(const QByteArray &mac)
{
    return QByteArray("REST") + mac;
}

// The PC side of an exchange: one socket on the pc address, as the tool binds it.
class PcPeer
{
public:
    PcPeer()
    {
        // Port 0 lets the system choose a free port. Answers come back to that port, and the log's
        // "from" value is checked against it.
        m_socket.bind(QHostAddress(NetLab::pcAddress().toUInt32()), 0);
        m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
    }

    // Sends from the one bound socket, to the single unit unless told otherwise. A failed QCOMPARE
    // here marks the test as failed but returns only from this helper, so the calling case runs
    // on. An empty datagram passes too, since 0 bytes written equals size 0.
    void send(const QByteArray &bytes, const QString &to = NetLab::deviceAddressText())
    {
        QCOMPARE(m_socket.writeDatagram(bytes, QHostAddress(to), DevicePort), bytes.size());
    }
    void broadcast(const QByteArray &bytes) { send(bytes, QStringLiteral("255.255.255.255")); }

    // Everything that arrives within the time.
    QList<QNetworkDatagram> receive(int ms = 400)
    {
        // Runs for the full time even after something has arrived. That is what lets a case claim
        // that nothing came, or that no surplus answer did, and it is also why a call costs its
        // whole ms.
        QList<QNetworkDatagram> received;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            // What is already queued is checked first, because waitForReadyRead waits for new
            // arrivals. The short 20 ms wait lets the loop look at the clock again.
            if (m_socket.hasPendingDatagrams() || m_socket.waitForReadyRead(20)) {
                while (m_socket.hasPendingDatagrams())
                    received << m_socket.receiveDatagram();
            }
        }
        return received;
    }

    // The first datagram, or a null one after the time.
    QNetworkDatagram receiveOne(int ms = 2000)
    {
        // Returns as soon as one datagram is there and leaves later ones queued. A case that
        // expects several answers has to drain them, or the next call reads a stale one.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            if (m_socket.hasPendingDatagrams() || m_socket.waitForReadyRead(20))
                return m_socket.receiveDatagram();
        }
        return QNetworkDatagram();
    }

    quint16 port() const { return m_socket.localPort(); }

    // Room for the answers of a few hundred units at once.
    void widenReceiveBuffer()
    {
        // 4 << 20 is 4 MiB. The 300 answers of 187 bytes are about 56 kB of payload, but the
        // system charges its own overhead per datagram against the buffer as well. It may also
        // grant less than was asked.
        m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 << 20);
    }

    // Datagrams until count have come or the time is up.
    QList<QNetworkDatagram> receiveCount(int count, int ms = 5000)
    {
        // Unlike receive, this ends early once enough have come. The inner loop takes whatever is
        // queued, so the list can be longer than count; after a timeout it is shorter.
        QList<QNetworkDatagram> received;
        QElapsedTimer timer;
        timer.start();
        while (received.size() < count && timer.elapsed() < ms) {
            if (m_socket.hasPendingDatagrams() || m_socket.waitForReadyRead(20)) {
                while (m_socket.hasPendingDatagrams())
                    received << m_socket.receiveDatagram();
            }
        }
        return received;
    }

private:
    // Keeps its port for the life of the object, so a PcPeer can outlast a simulator and talk to
    // the next one.
    QUdpSocket m_socket;
};

} // namespace

// The simulator plays its units as the tool expects them to answer. Every case runs
// hand-made requests against it from the pc namespace.
class TestSim : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the cases. A skip or a failure here keeps all of them from running, so none
    // meets a lab without its addresses.
    void initTestCase()
    {
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
        QVERIFY(SimProcess::addDeviceAddress(OtherAddress));
        QVERIFY(NetLab::ownDeviceAddresses(NetLab::toAddress(ManyFirstAddress), ManyCount));
        // The units' range lies outside the pc's own subnet, so unicasts to them need this route
        // through the lab interface. "replace" also succeeds when the route is left from an
        // earlier run.
        QVERIFY(NetLab::pcIp({QStringLiteral("route"), QStringLiteral("replace"), ManySubnet,
                              QStringLiteral("dev"), NetLab::pcInterface()}));
    }

    // Qt Test calls this before each case and each data row, so settings stored by one do not
    // reach the next.
    void init() { TestSupport::clearSettings(); }

    // Checks a plain search end to end: the answer's sender, the fields of the block, and the log
    // line written for the request.
    void searchAnswersWithTheFactoryBlock()
    {
        SimProcess sim;
        // The firmware text is split at the dot: 1.30 must come back as major 1 and minor 30.
        QVERIFY2(sim.start({spec(QStringLiteral("fw=1.30,type=3"))}), qPrintable(sim.errorText()));
        PcPeer pc;
        pc.broadcast(fond());
        const QNetworkDatagram answer = pc.receiveOne();
        QCOMPARE(answer.senderAddress().toIPv4Address(), NetLab::deviceAddress().toUInt32());
        QCOMPARE(answer.senderPort(), int(DevicePort));
        DeviceInfoBlock block(answer.data());
        QCOMPARE(block.bytes().size(), DeviceInfoBlock::Size);
        // The answer carries its own tag where the request had FOND; the unit's MAC follows in
        // bytes 4 to 9.
        QCOMPARE(block.bytes().left(4), QByteArray("IAMI"));
        QCOMPARE(block.bytes().mid(4, 6), DevMacBytes);
        QCOMPARE(block.addressValue(DeviceInfoBlock::ipAddress), NetLab::deviceAddress());
        QCOMPARE(block.byte(DeviceInfoBlock::firmwareMajor.offset), 1);
        QCOMPARE(block.byte(DeviceInfoBlock::firmwareMinor.offset), 30);
        QCOMPARE(block.byte(DeviceInfoBlock::deviceType.offset), 3);
        // No password was given in the spec, and the field reads back as empty text.
        QCOMPARE(block.readText(DeviceInfoBlock::searchPassword), QString());
        // Every serial code is one that the pages know.
        QCOMPARE(block.baudRatePosition(), 3);
        QCOMPARE(block.dataBitsPosition(), 1);

        const QList<QJsonObject> lines = sim.logLines(QStringLiteral("FOND"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].value(QStringLiteral("proto")).toString(), QStringLiteral("udp"));
        QCOMPARE(lines[0].value(QStringLiteral("to")).toString(),
                 QStringLiteral("255.255.255.255"));
        QCOMPARE(lines[0].value(QStringLiteral("broadcast")).toBool(), true);
        QCOMPARE(lines[0].value(QStringLiteral("from")).toString(),
                 QStringLiteral("%1:%2").arg(NetLab::pcAddressText()).arg(pc.port()));
        // Four tag bytes and eight password bytes.
        QCOMPARE(lines[0].value(QStringLiteral("len")).toInt(), 12);
        QCOMPARE(SimProcess::bytesOf(lines[0]), fond());
        QVERIFY(lines[0].value(QStringLiteral("time")).toDouble() > 0);
    }

    // The password is compared as a full eight-byte field, so a shorter word matches when it is
    // padded with spaces: "secret" takes two.
    void searchPassword_data()
    {
        QTest::addColumn<QString>("devicePassword");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("answered");
        QTest::newRow("blank matches blank") << QString() << QByteArray(8, ' ') << true;
        QTest::newRow("blank refuses a word") << QString() << QByteArray("secret  ") << false;
        QTest::newRow("word matches padded")
            << QStringLiteral("secret") << QByteArray("secret  ") << true;
        QTest::newRow("case counts") << QStringLiteral("secret") << QByteArray("SECRET  ") << false;
        QTest::newRow("eight characters")
            << QStringLiteral("12345678") << QByteArray("12345678") << true;
        // Seven characters agree and the eighth is a space instead of 8, so this row tells a full
        // comparison from a prefix match.
        QTest::newRow("prefix is not enough")
            << QStringLiteral("12345678") << QByteArray("1234567 ") << false;
    }

    void searchPassword()
    {
        QFETCH(QString, devicePassword);
        QFETCH(QByteArray, sent);
        QFETCH(bool, answered);
        SimProcess sim;
        // A blank password leaves the key out of the spec altogether, which also covers the
        // simulator's default.
        const QString extra =
            devicePassword.isEmpty() ? QString() : QStringLiteral("password=") + devicePassword;
        QVERIFY2(sim.start({spec(extra)}), qPrintable(sim.errorText()));
        PcPeer pc;
        pc.broadcast(fond(sent));
        // Waits the full 300 ms in both outcomes, so an accepted password must bring exactly one
        // answer and not two.
        QCOMPARE(pc.receive(300).size(), answered ? 1 : 0);
        // A refused search is logged too. This shows that the silence was a refusal and not a lost
        // datagram.
        QVERIFY(sim.waitForLog(QStringLiteral("FOND"), 1));
    }

    // Sends five malformed datagrams, then a good search, to show that bad input neither gets an
    // answer nor ends the program.
    void shortOrForeignRequestsAreLoggedAndIgnored()
    {
        SimProcess sim;
        QVERIFY2(sim.start({spec()}), qPrintable(sim.errorText()));
        PcPeer pc;
        // Only 8 of the 12 bytes of a search.
        pc.broadcast(QByteArray("FOND    "));      // password cut short
        pc.send(QByteArray("SETS") + DevMacBytes); // block missing
        // Nine bytes, one short of a whole reset request.
        pc.send(QByteArray("REST") + DevMacBytes.left(5));
        pc.send(QByteArray(3000, '\x7f'));
        // A datagram with no payload is still delivered over UDP and must be logged like the
        // others.
        pc.send(QByteArray());
        QCOMPARE(pc.receive(300).size(), 0);
        // Five datagrams were sent, so five lines are awaited, whatever their content.
        QVERIFY(sim.waitForLog(QString(), 5));
        QVERIFY(sim.isRunning());
        pc.broadcast(fond());
        QVERIFY(!pc.receiveOne().isNull());
    }

    // One process plays both units. It has to answer from two source addresses, and each answer's
    // block must name the address it came from.
    void twoUnitsAnswerFromTheirOwnAddresses()
    {
        SimProcess sim;
        QVERIFY2(
            sim.start({spec(), QStringLiteral("mac=00:11:22:33:44:66,ip=%1").arg(OtherAddress)}),
            qPrintable(sim.errorText()));
        PcPeer pc;
        pc.broadcast(fond());
        // A fixed window, not a count, so that a third answer would be noticed.
        QList<QNetworkDatagram> answers = pc.receive(400);
        QCOMPARE(answers.size(), 2);
        QSet<quint32> senders;
        for (const QNetworkDatagram &answer : answers) {
            senders << answer.senderAddress().toIPv4Address();
            QCOMPARE(
                DeviceInfoBlock(answer.data()).addressValue(DeviceInfoBlock::ipAddress).toUInt32(),
                answer.senderAddress().toIPv4Address());
        }
        // Compared as sets because the order of the two answers is not fixed.
        QCOMPARE(senders, (QSet<quint32>{NetLab::deviceAddress().toUInt32(),
                                         NetLab::toAddress(OtherAddress).toUInt32()}));

        // A unicast reaches only the unit at that address.
        pc.send(fond(), OtherAddress);
        answers = pc.receive(300);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers[0].data().mid(4, 6), QByteArray::fromHex("001122334466"));
        // The broadcast has already left a line of its own, so the unicast's is the last one.
        const QJsonObject line = sim.logLines(QStringLiteral("FOND")).last();
        QCOMPARE(line.value(QStringLiteral("to")).toString(), OtherAddress);
        QCOMPARE(line.value(QStringLiteral("broadcast")).toBool(), false);
        QCOMPARE(line.value(QStringLiteral("mac")).toString(), QStringLiteral("00:11:22:33:44:66"));
    }

    void countedUnitsAllAnswerABroadcast()
    {
        SimProcess sim;
        QVERIFY2(sim.start({manySpec()}), qPrintable(sim.errorText()));
        PcPeer pc;
        // Done before the request goes out, since the 300 answers arrive in a burst and those that
        // overflow the buffer are lost without an error.
        pc.widenReceiveBuffer();
        pc.broadcast(fond());
        const QList<QNetworkDatagram> answers = pc.receiveCount(ManyCount);
        QCOMPARE(answers.size(), ManyCount);
        // Keyed by MAC, so repeated answers from one unit would collapse into one entry. A final
        // size of 300 therefore means 300 different units answered.
        QHash<QByteArray, quint32> senderOfMac;
        for (const QNetworkDatagram &answer : answers) {
            const DeviceInfoBlock block(answer.data());
            QCOMPARE(block.bytes().size(), DeviceInfoBlock::Size);
            QCOMPARE(block.addressValue(DeviceInfoBlock::ipAddress).toUInt32(),
                     answer.senderAddress().toIPv4Address());
            QCOMPARE(answer.senderPort(), int(DevicePort));
            senderOfMac.insert(block.bytes().mid(4, 6), answer.senderAddress().toIPv4Address());
        }
        QCOMPARE(senderOfMac.size(), ManyCount);
        for (int k : {0, 1, 2, 253, ManyCount - 1}) {
            QVERIFY2(senderOfMac.contains(manyMac(k)), qPrintable(QString::number(k)));
            QCOMPARE(senderOfMac.value(manyMac(k)), manyAddress(k));
        }
        // One request, one log line, whatever the number of units it reached.
        QCOMPARE(sim.logLines(QStringLiteral("FOND")).size(), 1);
    }

    // Addresses one unit in the middle of the range and checks that its neighbours stay quiet and
    // that the log names the right MAC.
    void countedUnitAnswersItsOwnUnicastAlone()
    {
        SimProcess sim;
        QVERIFY2(sim.start({manySpec()}), qPrintable(sim.errorText()));
        PcPeer pc;
        const QString unit250 = NetLab::toText(Ipv4Address(manyAddress(250)));
        pc.send(fond(), unit250);
        const QList<QNetworkDatagram> answers = pc.receive(400);
        // receive ran its full 400 ms, so a size of 1 also rules out a second unit answering.
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers[0].senderAddress().toIPv4Address(), manyAddress(250));
        QCOMPARE(answers[0].data().mid(4, 6), manyMac(250));
        const QJsonObject line = sim.logLines(QStringLiteral("FOND")).last();
        QCOMPARE(line.value(QStringLiteral("to")).toString(), unit250);
        QCOMPARE(line.value(QStringLiteral("broadcast")).toBool(), false);
        QCOMPARE(line.value(QStringLiteral("mac")).toString(),
                 MacAddress::fromWire(manyMac(250).constData()).toString());
    }

    void countedUnitTakesItsOwnFirmwareStream_data()
    {
        QTest::addColumn<int>("unit");
        QTest::newRow("first") << 0;
        QTest::newRow("in a later /24") << 260;
    }

    // Announces an image to one counted unit over UDP, sends it over TCP, and checks that the
    // stream is credited to that unit and not to another in the range.
    void countedUnitTakesItsOwnFirmwareStream()
    {
        QFETCH(int, unit);
        SimProcess sim;
        QVERIFY2(sim.start({manySpec()}), qPrintable(sim.errorText()));
        const QHostAddress address(manyAddress(unit));
        PcPeer pc;
        pc.send(fond(), address.toString());
        const QByteArray block = pc.receiveOne().data();
        QCOMPARE(block.mid(4, 6), manyMac(unit));
        pc.send(request("FIRM", block), address.toString());
        // UDP and TCP have no order between them. Without this wait the connection could be
        // handled before the announcement, and "announced" would come out false.
        QVERIFY(sim.waitForLog(QStringLiteral("FIRM"), 1));

        // Four length bytes, most significant first, then the three bytes they declare.
        const QByteArray stream = QByteArray::fromHex("00000003") + "abc";
        QTcpSocket tcp;
        tcp.connectToHost(address, 5005);
        QVERIFY(tcp.waitForConnected(3000));
        tcp.write(stream);
        QVERIFY(tcp.waitForBytesWritten(3000));
        tcp.disconnectFromHost();
        // Three lines in all: the search, the announcement and the stream. The stream's is last
        // because it was sent last.
        QVERIFY(sim.waitForLog(QString(), 3));
        const QJsonObject line = sim.logLines().last();
        QCOMPARE(line.value(QStringLiteral("proto")).toString(), QStringLiteral("tcp"));
        QCOMPARE(line.value(QStringLiteral("mac")).toString(),
                 MacAddress::fromWire(manyMac(unit).constData()).toString());
        QCOMPARE(line.value(QStringLiteral("to")).toString(), address.toString());
        QCOMPARE(line.value(QStringLiteral("announced")).toBool(), true);
        QCOMPARE(line.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));

        // The one listener serves the units' addresses only.
        QTcpSocket stranger;
        // The device namespace owns this address, but the running simulator has no unit there.
        stranger.connectToHost(QHostAddress(OtherAddress), 5005);
        stranger.waitForConnected(3000);
        // Two outcomes pass: the connection is refused at once, or it is accepted and then closed
        // by the other side.
        QVERIFY(stranger.state() == QAbstractSocket::UnconnectedState ||
                stranger.waitForDisconnected(3000));
        // Gives a wrongly recorded stream time to reach the log before the count is checked to be
        // still three.
        QTest::qWait(100);
        QCOMPARE(sim.logLines().size(), 3);
    }

    // The lab's loss rule drops about the fraction asked of each direction, so that
    // the benchmarks' figures under loss mean what they say.
    void lossRuleDropsAboutItsFraction()
    {
        constexpr int Burst = 1000;
        constexpr int Batch = 50;
        SimProcess sim;
        QVERIFY2(sim.start({spec()}), qPrintable(sim.errorText()));
        QString error;
        // A loss of 0.1 applies to requests and answers separately, so of 1000 requests about 900
        // arrive and about 810 answers return.
        QVERIFY2(NetLab::dropUdp5003(NetLab::deviceNamespace(), 0.1, &error),
                 qPrintable(QStringLiteral("%1 (nft is in Debian's nftables; "
                                           "scripts/install-deps.sh installs it)")
                                .arg(error)));
        PcPeer pc;
        pc.widenReceiveBuffer();
        int answers = 0;
        // In batches, so that no socket buffer on the way drops anything of its own.
        for (int sent = 0; sent < Burst; sent += Batch) {
            for (int i = 0; i < Batch; ++i)
                pc.send(fond());
            // Collects what has come back between batches. An answer that misses this short wait
            // is picked up by a later round or by the longer wait after the loop.
            answers += pc.receive(10).size();
        }
        answers += pc.receive(300).size();
        // The log counts the requests that got through, which separates the loss on the way in
        // from the loss on the way back.
        const int arrived = sim.logLines(QStringLiteral("FOND")).size();
        // The rule is removed before the figures are checked. A failed QVERIFY2 leaves the
        // function at once, and the loss would then stay in force for the cases that follow.
        QVERIFY(NetLab::dropUdp5003(NetLab::deviceNamespace(), 0));

        // 10 % of 1000 has a standard deviation of about 9.5: six of them either way.
        QVERIFY2(arrived >= 843 && arrived <= 957, qPrintable(QString::number(arrived)));
        // The range check before this also guarantees that arrived is not zero. With about 900
        // trials at 0.9 the standard deviation is about 0.01, so 0.84 to 0.96 is again six of them
        // either way.
        const double answered = double(answers) / arrived;
        QVERIFY2(answered >= 0.84 && answered <= 0.96, qPrintable(QString::number(answered)));

        // Without the rule nothing is lost.
        for (int i = 0; i < Batch; ++i)
            pc.send(fond());
        QCOMPARE(pc.receiveCount(Batch, 3000).size(), Batch);
        // The log still holds the lines of the lossy part, so the 50 new ones are counted on top
        // of them.
        QVERIFY(sim.waitForLog(QStringLiteral("FOND"), arrived + Batch));
    }

    // Reads a block, writes back an edited copy, and checks in the confirmation which edits were
    // taken. It then uses the changed password to show that the write is in force.
    void configurationWriteKeepsTheUnitsOwnBytes()
    {
        SimProcess sim;
        QVERIFY2(sim.start({spec()}), qPrintable(sim.errorText()));
        PcPeer pc;
        pc.broadcast(fond());
        const QByteArray original = pc.receiveOne().data();
        QCOMPARE(original.size(), DeviceInfoBlock::Size);

        DeviceInfoBlock edited(original);
        edited.setNumber(DeviceInfoBlock::localPort, 4001);
        edited.writeText(DeviceInfoBlock::searchPassword, "newpass");
        edited.writeText(DeviceInfoBlock::domainName, "example.net");
        // Bytes that belong to the unit itself: a write must not change them.
        edited.setByte(DeviceInfoBlock::firmwareMajor.offset, 9);
        edited.setByte(DeviceInfoBlock::deviceType.offset, 7);
        edited.setByte(DeviceInfoBlock::reserved1.offset, 0x11);
        edited.setByte(DeviceInfoBlock::reserved2.offset + 9, 0x22);
        // This block mixes changes the unit must accept with changes it must drop, so the write
        // has to be judged field by field and not as a whole.
        pc.send(request("SETS", edited.bytes()));

        const QNetworkDatagram answer = pc.receiveOne();
        DeviceInfoBlock confirmed(answer.data());
        QCOMPARE(confirmed.bytes().left(4), QByteArray("SETI"));
        QCOMPARE(confirmed.bytes().size(), DeviceInfoBlock::Size);
        QCOMPARE(confirmed.number(DeviceInfoBlock::localPort), 4001);
        QCOMPARE(confirmed.readText(DeviceInfoBlock::searchPassword), QStringLiteral("newpass"));
        QCOMPARE(confirmed.readText(DeviceInfoBlock::domainName), QStringLiteral("example.net"));
        for (const auto field : {DeviceInfoBlock::macAddress, DeviceInfoBlock::firmwareMajor,
                                 DeviceInfoBlock::deviceType, DeviceInfoBlock::reserved1,
                                 DeviceInfoBlock::reserved2}) {
            // Compared with the block read before the write, not with the edited one. For
            // deviceType, for instance, the 7 that was sent must not come back.
            QCOMPARE(confirmed.bytes().mid(field.offset, field.width),
                     original.mid(field.offset, field.width));
        }
        const QList<QJsonObject> sets = sim.logLines(QStringLiteral("SETS"));
        QCOMPARE(sets.size(), 1);
        // The log keeps the request as it was sent, including the bytes the unit declined to
        // change.
        QCOMPARE(SimProcess::bytesOf(sets[0]), request("SETS", edited.bytes()));
        QCOMPARE(sets[0].value(QStringLiteral("mac")).toString(), DevMac);

        // The new search password is in force; the old one no longer finds the unit.
        pc.broadcast(fond());
        QCOMPARE(pc.receive(300).size(), 0);
        pc.broadcast(fond("newpass "));
        // The tags differ, IAMI here and SETI in the confirmation, so the comparison starts after
        // the first four bytes.
        QCOMPARE(pc.receiveOne().data().mid(4), confirmed.bytes().mid(4));

        // A write for another MAC is not this unit's business.
        DeviceInfoBlock foreign(original);
        // Changes the last MAC byte from 55 to 99. The request is broadcast, so it reaches the
        // unit, and its silence comes from the MAC comparison.
        foreign.setByte(DeviceInfoBlock::macAddress.offset + 5, 0x99);
        pc.broadcast(request("SETS", foreign.bytes()));
        QCOMPARE(pc.receive(300).size(), 0);
    }

    // Changes one field, resets the unit, and expects the next search to return the first block
    // byte for byte, tag included.
    void factoryResetRestoresTheFactoryBlock()
    {
        SimProcess sim;
        QVERIFY2(sim.start({spec()}), qPrintable(sim.errorText()));
        PcPeer pc;
        pc.broadcast(fond());
        const QByteArray factory = pc.receiveOne().data();
        DeviceInfoBlock edited(factory);
        edited.setNumber(DeviceInfoBlock::serverPort, 999);
        pc.send(request("SETS", edited.bytes()));
        // Waits for the confirmation, so the changed block is in force before the reset. It also
        // keeps that answer from being read as a later one.
        QVERIFY(!pc.receiveOne().isNull());

        // A reset naming another MAC must be ignored even though the broadcast reaches this unit.
        pc.broadcast(rest(QByteArray::fromHex("001122334466")));
        QCOMPARE(pc.receive(300).size(), 0);
        pc.broadcast(rest(DevMacBytes));
        QCOMPARE(pc.receiveOne().data(), QByteArray("REOK") + DevMacBytes);
        pc.broadcast(fond());
        QCOMPARE(pc.receiveOne().data(), factory);
        // Both resets are logged, the one for the other MAC as well.
        QCOMPARE(sim.logLines(QStringLiteral("REST")).size(), 2);
    }

    // imageSize is the number of image bytes sent and declared is the length written in front of
    // them. A negative imageSize means a stream without a length: -2 sends two bytes, too few for
    // the four-byte field.
    void firmwareStream_data()
    {
        QTest::addColumn<bool>("announce");
        QTest::addColumn<int>("imageSize");
        QTest::addColumn<int>("declared");
        QTest::addColumn<QString>("result");
        QTest::newRow("announced, whole") << true << 12000 << 12000 << QStringLiteral("ok");
        QTest::newRow("one byte missing")
            << true << 5120 << 5121 << QStringLiteral("length mismatch");
        QTest::newRow("one byte too many")
            << true << 5121 << 5120 << QStringLiteral("length mismatch");
        // A stream that was not announced still ends in "ok"; the log tells the difference in its
        // "announced" value.
        QTest::newRow("unannounced") << false << 100 << 100 << QStringLiteral("ok");
        QTest::newRow("no length") << true << -2 << 0 << QStringLiteral("no length");
    }

    void firmwareStream()
    {
        QFETCH(bool, announce);
        QFETCH(int, imageSize);
        QFETCH(int, declared);
        QFETCH(QString, result);
        SimProcess sim;
        QVERIFY2(sim.start({spec()}), qPrintable(sim.errorText()));
        PcPeer pc;
        if (announce) {
            pc.broadcast(fond());
            // The unit's own search answer, retagged, serves as the announcement.
            pc.send(request("FIRM", pc.receiveOne().data()));
            QVERIFY(sim.waitForLog(QStringLiteral("FIRM"), 1));
            QCOMPARE(pc.receive(200).size(), 0); // nothing comes back
        }

        QByteArray stream;
        if (imageSize >= 0) {
            // Writes the length most significant byte first: 12000 is 0x2ee0 and becomes 00 00 2e
            // e0.
            for (int shift = 24; shift >= 0; shift -= 8)
                stream.append(static_cast<char>((declared >> shift) & 0xFF));
            for (int i = 0; i < imageSize; ++i)
                stream.append(static_cast<char>(i * 7));
        } else {
            stream = QByteArray(-imageSize, '\x01');
        }
        QTcpSocket tcp;
        tcp.bind(QHostAddress(NetLab::pcAddress().toUInt32()));
        tcp.connectToHost(QHostAddress(NetLab::deviceAddress().toUInt32()), 5005);
        QVERIFY(tcp.waitForConnected(3000));
        tcp.write(stream);
        QVERIFY(tcp.waitForBytesWritten(3000));
        tcp.disconnectFromHost();

        // The search and the announcement add two lines before the stream's; without them the
        // stream's is the only one.
        QVERIFY(sim.waitForLog(QString(), announce ? 3 : 1));
        QList<QJsonObject> lines;
        for (const QJsonObject &line : sim.logLines()) {
            if (line.value(QStringLiteral("proto")).toString() == QLatin1String("tcp"))
                lines << line;
        }
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].value(QStringLiteral("result")).toString(), result);
        QCOMPARE(lines[0].value(QStringLiteral("announced")).toBool(), announce);
        QCOMPARE(lines[0].value(QStringLiteral("mac")).toString(), DevMac);
        // The recorded length counts the four length bytes too, so the 12000-byte image is logged
        // as 12004.
        QCOMPARE(lines[0].value(QStringLiteral("len")).toInt(), stream.size());
        QCOMPARE(SimProcess::bytesOf(lines[0]), stream);
    }

    // A silent unit has nothing listening on the firmware port. The check asks for a refusal,
    // which a mere timeout would not satisfy.
    void silentUnitRefusesFirmwareConnections()
    {
        SimProcess sim;
        QVERIFY2(sim.start({spec(QStringLiteral("silent"))}), qPrintable(sim.errorText()));
        QTcpSocket tcp;
        tcp.connectToHost(QHostAddress(NetLab::deviceAddress().toUInt32()), 5005);
        QVERIFY(!tcp.waitForConnected(3000));
        QCOMPARE(tcp.error(), QAbstractSocket::ConnectionRefusedError);
    }

    // Sizes follow from the plain answers, 187 bytes for a block and 10 for REOK: short takes one
    // away (186 and 9), extra=13 gives 200, prefix=5 gives 192. tagOffset is where the tag starts,
    // which differs from 0 only in the prefix rows.
    void faultSwitch_data()
    {
        QTest::addColumn<QString>("switches");
        QTest::addColumn<QByteArray>("requestTag");
        QTest::addColumn<int>("answers");
        QTest::addColumn<int>("answerSize");
        QTest::addColumn<int>("tagOffset");
        QTest::newRow("silent") << QStringLiteral("silent") << QByteArray("FOND") << 0 << 0 << 0;
        QTest::newRow("short IAMI")
            << QStringLiteral("short") << QByteArray("FOND") << 1 << 186 << 0;
        QTest::newRow("short SETI")
            << QStringLiteral("short") << QByteArray("SETS") << 1 << 186 << 0;
        QTest::newRow("short REOK") << QStringLiteral("short") << QByteArray("REST") << 1 << 9 << 0;
        QTest::newRow("extra") << QStringLiteral("extra=13") << QByteArray("FOND") << 1 << 200 << 0;
        QTest::newRow("prefix") << QStringLiteral("prefix=5") << QByteArray("SETS") << 1 << 192
                                << 5;
        QTest::newRow("prefix REOK")
            << QStringLiteral("prefix=2") << QByteArray("REST") << 1 << 12 << 2;
        // Two junk datagrams come before the real answer, so three are expected and the last one
        // keeps its normal size.
        QTest::newRow("junk") << QStringLiteral("junk") << QByteArray("FOND") << 3 << 187 << 0;
        QTest::newRow("oversize") << QStringLiteral("oversize") << QByteArray("REST") << 2 << 10
                                  << 0;
    }

    // Each switch shapes the answer; the last datagram is the answer itself.
    void faultSwitch()
    {
        QFETCH(QString, switches);
        QFETCH(QByteArray, requestTag);
        QFETCH(int, answers);
        QFETCH(int, answerSize);
        QFETCH(int, tagOffset);
        // The block comes from a unit without faults, because a search under "short", for example,
        // would yield only 186 bytes to build the SETS request from.
        SimProcess plain;
        QVERIFY2(plain.start({spec()}), qPrintable(plain.errorText()));
        PcPeer pc;
        pc.broadcast(fond());
        const QByteArray block = pc.receiveOne().data();
        // Both simulators use the same address, so the first has to end before the second starts.
        plain.stop();

        SimProcess sim;
        QVERIFY2(sim.start({spec(switches)}), qPrintable(sim.errorText()));
        if (requestTag == "FOND")
            pc.broadcast(fond());
        else if (requestTag == "SETS")
            pc.broadcast(request("SETS", block));
        else
            pc.broadcast(rest(DevMacBytes));
        const QList<QNetworkDatagram> received = pc.receive(400);
        QCOMPARE(received.size(), answers);
        // With no answer there is no last datagram to look at, and last() must not be called on an
        // empty list.
        if (answers == 0)
            return;
        const QByteArray answer = received.last().data();
        QCOMPARE(answer.size(), answerSize);
        const QByteArray expectedTag = requestTag == "FOND"   ? QByteArray("IAMI")
                                       : requestTag == "SETS" ? QByteArray("SETI")
                                                              : QByteArray("REOK");
        QCOMPARE(answer.mid(tagOffset, 4), expectedTag);
        // Whatever precedes the tag must hold no zero byte. Without a prefix this is an empty
        // range and passes.
        QVERIFY(!answer.left(tagOffset).contains('\0'));
        // Compares as much of the MAC as the answer has room for. A short REOK has 9 - 0 - 4 = 5
        // of its bytes; the longer answers have all six.
        QCOMPARE(answer.mid(tagOffset + 4, 6).left(answerSize - tagOffset - 4),
                 DevMacBytes.left(answerSize - tagOffset - 4));
        if (switches == QLatin1String("junk")) {
            QVERIFY(!received[0].data().contains("IAMI"));
            QCOMPARE(received[1].data().at(0), '\0');
        }
        if (switches == QLatin1String("oversize"))
            QVERIFY(received[0].data().size() > 2048);
    }

    // The two switches replace the MAC in one kind of answer each. The spec gives one in capitals
    // and one in small letters, so both spellings must be read.
    void answerMacSwitches()
    {
        SimProcess sim;
        QVERIFY2(sim.start({spec(
                     QStringLiteral("seti-mac=AA:BB:CC:DD:EE:01,reok-mac=aa:bb:cc:dd:ee:02"))}),
                 qPrintable(sim.errorText()));
        PcPeer pc;
        pc.broadcast(fond());
        const QByteArray block = pc.receiveOne().data();
        QCOMPARE(block.mid(4, 6), DevMacBytes); // the search answer keeps the unit's MAC
        pc.send(request("SETS", block));
        QCOMPARE(pc.receiveOne().data().mid(4, 6), QByteArray::fromHex("AABBCCDDEE01"));
        pc.send(rest(DevMacBytes));
        QCOMPARE(pc.receiveOne().data(), QByteArray("REOK") + QByteArray::fromHex("AABBCCDDEE02"));
    }

    // Tries the same request as unicast and as broadcast, for searches and for writes, to show
    // that the switch looks at the destination address and not at the kind of request.
    void broadcastOnlyIgnoresUnicasts()
    {
        SimProcess sim;
        QVERIFY2(sim.start({spec(QStringLiteral("bconly"))}), qPrintable(sim.errorText()));
        PcPeer pc;
        pc.send(fond());
        QCOMPARE(pc.receive(300).size(), 0);
        pc.broadcast(fond());
        const QByteArray block = pc.receiveOne().data();
        QCOMPARE(block.size(), DeviceInfoBlock::Size);
        pc.send(request("SETS", block));
        // Must run before the broadcast write, so that a confirmation of the unicast cannot pass
        // for the later one.
        QCOMPARE(pc.receive(300).size(), 0);
        pc.broadcast(request("SETS", block));
        QCOMPARE(pc.receiveOne().data().left(4), QByteArray("SETI"));
        // The subnet's own broadcast address counts as broadcast too.
        pc.send(fond(), QStringLiteral("10.48.0.255"));
        QCOMPARE(pc.receive(300).size(), 1);
    }

    // With cycle=2 the first and third searches go unanswered and the second gets an answer.
    void cycleAnswersOnlyTheKthRequestOfEachKind()
    {
        SimProcess sim;
        QVERIFY2(sim.start({spec(QStringLiteral("cycle=2"))}), qPrintable(sim.errorText()));
        PcPeer pc;
        pc.broadcast(fond());
        QCOMPARE(pc.receive(300).size(), 0);
        pc.broadcast(fond());
        const QByteArray block = pc.receiveOne().data();
        QCOMPARE(block.size(), DeviceInfoBlock::Size);
        pc.broadcast(fond());
        QCOMPARE(pc.receive(300).size(), 0);
        // The count is kept per request kind.
        pc.send(request("SETS", block));
        // After three searches a shared count would make this the fourth request, which would be
        // answered. Silence shows that the writes start from one again.
        QCOMPARE(pc.receive(300).size(), 0);
        pc.send(request("SETS", block));
        QCOMPARE(pc.receiveOne().data().left(4), QByteArray("SETI"));
    }

    // receiveOne returns on arrival, so the elapsed time is close to the real delay. The bound of
    // 380 leaves 20 ms for coarse timers, and the clock starts before the request so that sending
    // time cannot make it look too short.
    void lateAnswersAfterItsDelay()
    {
        SimProcess sim;
        QVERIFY2(sim.start({spec(QStringLiteral("late=400"))}), qPrintable(sim.errorText()));
        PcPeer pc;
        QElapsedTimer timer;
        timer.start();
        pc.broadcast(fond());
        QVERIFY(!pc.receiveOne(3000).isNull());
        QVERIFY2(timer.elapsed() >= 380, qPrintable(QString::number(timer.elapsed())));
    }

    void wrongDeviceTypeIsPlayed()
    {
        SimProcess sim;
        QVERIFY2(sim.start({spec(QStringLiteral("type=1"))}), qPrintable(sim.errorText()));
        PcPeer pc;
        pc.broadcast(fond());
        QCOMPARE(pc.receiveOne().data().at(DeviceInfoBlock::deviceType.offset), '\x01');
    }

    // Listens on port 5003 of the pc address, where the reports arrive, while the search that
    // triggers them leaves from PcPeer's own port.
    void pinReportsGoToThePcThatLastReachedTheUnit()
    {
        if (TestSupport::underWine())
            QSKIP(TestSupport::WineBindsTheAdapter);
        SimProcess sim;
        QVERIFY2(sim.start({spec(QStringLiteral("pins=50,pins-len=7"))}),
                 qPrintable(sim.errorText()));
        QUdpSocket monitor;
        QVERIFY(monitor.bind(QHostAddress(NetLab::pcAddress().toUInt32()), 5003));
        // The simulator is already running, so this silence shows that reports do not begin until
        // a datagram has come from a PC.
        QVERIFY(!monitor.waitForReadyRead(300)); // nobody has reached the unit yet
        PcPeer pc;
        pc.broadcast(fond("wrong   ")); // reaching it is enough, answered or not
        QVERIFY(monitor.waitForReadyRead(2000));
        const QNetworkDatagram report = monitor.receiveDatagram();
        QCOMPARE(report.senderAddress().toIPv4Address(), NetLab::deviceAddress().toUInt32());
        // pins-len=7 counts the whole datagram: the four-byte tag and three states, each the
        // character 0 or 1.
        QCOMPARE(report.data().size(), 7);
        QCOMPARE(report.data().left(4), QByteArray("SCPS"));
        for (char state : report.data().mid(4))
            QVERIFY(state == '0' || state == '1');
    }

    // The log holds search passwords: a link planted at its path is not followed, so
    // the file it points to is neither written nor opened to anyone.
    void logPathLinkIsRefused()
    {
#ifdef Q_OS_WIN
        QSKIP("Unix file modes and symbolic links; Windows files are the user's own by their "
              "folder's access list");
#endif
        const QString folder = TestSupport::temporaryFolder();
        const QString target = folder + QStringLiteral("/elsewhere.txt");
        const QString log = folder + QStringLiteral("/linked-log.jsonl");
        // The permissions passed to open apply when the file is created, so a leftover from an
        // earlier run has to go first.
        QFile::remove(target);
        QFile::remove(log);
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadGroup | QFile::ReadOther));
        file.close();
        // The link is created at the log path and points to the target.
        QVERIFY(QFile::link(target, log));
        const auto sim = NetLab::startInDevice(
            NetLab::builtProgram(QStringLiteral("sim/nq48-sim")),
            {QStringLiteral("--log"), log, QStringLiteral("--device"), spec()});
        QVERIFY(sim->waitForFinished(10000));
        // Refusing the log path ends with 1, whereas a bad command line ends with 2.
        QCOMPARE(sim->exitCode(), 1);
        QVERIFY(sim->readAllStandardError().contains("symbolic link"));
        // Size 0 shows that nothing was written through the link, and the read bit for others
        // shows that the target's permissions were left alone.
        QCOMPARE(QFileInfo(target).size(), 0);
        QVERIFY(QFile::permissions(target) & QFile::ReadOther);
    }

    // Owner-only from creation, and a log left open to others is narrowed.
    void logIsOwnerOnly_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new") << false;
        QTest::newRow("left readable by all") << true;
    }
    void logIsOwnerOnly()
    {
#ifdef Q_OS_WIN
        QSKIP("Unix file modes and symbolic links; Windows files are the user's own by their "
              "folder's access list");
#endif
        QFETCH(bool, existing);
        const QString log = TestSupport::temporaryFolder() + QStringLiteral("/owner-log.jsonl");
        QFile::remove(log);
        // The file object closes at the end of this block, so the simulator opens a log that
        // already exists with wide permissions.
        if (existing) {
            QFile file(log);
            QVERIFY(file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ReadGroup | QFile::ReadOther));
        }
        const auto sim = NetLab::startInDevice(
            NetLab::builtProgram(QStringLiteral("sim/nq48-sim")),
            {QStringLiteral("--log"), log, QStringLiteral("--device"), spec()});
        // First output means the program is up, so the log is looked at after start and not while
        // it is being opened.
        QVERIFY(sim->waitForReadyRead(10000));
        // Qt reports the owner's rights a second time as the current user's. Those bits are masked
        // out, which leaves the owner's pair and no group or other bits.
        QCOMPARE(QFile::permissions(log) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        sim->terminate();
        QVERIFY(sim->waitForFinished(5000));
    }

    // A state file left readable by others is replaced by an owner-only one.
    void stateFileIsOwnerOnly()
    {
#ifdef Q_OS_WIN
        QSKIP("Unix file modes and symbolic links; Windows files are the user's own by their "
              "folder's access list");
#endif
        const QString state = TestSupport::temporaryFolder() + QStringLiteral("/open-state.json");
        // Removed first so that open creates it afresh with the wide permissions the case starts
        // from.
        QFile::remove(state);
        QFile file(state);
        QVERIFY(file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadGroup | QFile::ReadOther));
        // A valid state without units, so the start gives no cause to reject the file; the write
        // below then has to save to it.
        file.write(R"({"devices":{}})");
        file.close();
        SimProcess sim;
        QVERIFY2(sim.start({spec()}, {QStringLiteral("--state"), state}),
                 qPrintable(sim.errorText()));
        PcPeer pc;
        pc.broadcast(fond());
        DeviceInfoBlock block(pc.receiveOne().data());
        block.setNumber(DeviceInfoBlock::keepAliveInterval, 123);
        pc.send(request("SETS", block.bytes()));
        // The permissions are read after the confirmation, so the simulator must have saved its
        // state by the time it answers.
        QVERIFY(!pc.receiveOne().isNull());
        QCOMPARE(QFile::permissions(state) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }

    // Three runs share one state file: the first writes a value, the second finds it and resets
    // the unit, the third must see the factory value again.
    void stateFileKeepsAWrittenConfiguration()
    {
        const QString state = TestSupport::temporaryFolder() + QStringLiteral("/sim-state.json");
        QFile::remove(state);
        const QStringList args{QStringLiteral("--state"), state};
        QByteArray written;
        {
            // Each run sits in its own block, so its SimProcess is destroyed before the next one
            // starts on the same address.
            SimProcess sim;
            QVERIFY2(sim.start({spec()}, args), qPrintable(sim.errorText()));
            PcPeer pc;
            pc.broadcast(fond());
            DeviceInfoBlock block(pc.receiveOne().data());
            block.setNumber(DeviceInfoBlock::keepAliveInterval, 321);
            pc.send(request("SETS", block.bytes()));
            // The tag is dropped, because the second run reads the block through a search, whose
            // answer carries a different one.
            written = pc.receiveOne().data().mid(4);
            QCOMPARE(written.size(), DeviceInfoBlock::Size - 4);
        }
        QVERIFY(QFile::exists(state));
        // Under Wine the file is the Linux simulator's, and Qt shows Unix permission bits
        // only on Unix.
#ifndef Q_OS_WIN
        QCOMPARE(QFile::permissions(state) & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
#endif
        {
            SimProcess sim;
            QVERIFY2(sim.start({spec()}, args), qPrintable(sim.errorText()));
            PcPeer pc;
            pc.broadcast(fond());
            QCOMPARE(pc.receiveOne().data().mid(4), written);
            pc.broadcast(rest(DevMacBytes));
            QVERIFY(!pc.receiveOne().isNull());
        }
        {
            // The reset is kept too.
            SimProcess sim;
            QVERIFY2(sim.start({spec()}, args), qPrintable(sim.errorText()));
            PcPeer pc;
            pc.broadcast(fond());
            // 60 is the factory value; 321 here would mean that the reset was not saved.
            QCOMPARE(
                DeviceInfoBlock(pc.receiveOne().data()).number(DeviceInfoBlock::keepAliveInterval),
                60);
        }
    }

    // The state of thousands of units stays loadable: only what was written is kept.
    void stateFileOfManyUnitsKeepsAWrite()
    {
        constexpr int Count = 3000;
        const Ipv4Address first = NetLab::toAddress(QStringLiteral("10.60.0.2"));
        QVERIFY(NetLab::ownDeviceAddresses(first, Count));
        QVERIFY(NetLab::pcIp({QStringLiteral("route"), QStringLiteral("replace"),
                              QStringLiteral("10.60.0.0/20"), QStringLiteral("dev"),
                              NetLab::pcInterface()}));
        const QString state = TestSupport::temporaryFolder() + QStringLiteral("/many-state.json");
        QFile::remove(state);
        const QStringList specs{QStringLiteral("mac=02:60:00:00:00:01,ip=%1,count=%2")
                                    .arg(first.toString())
                                    .arg(Count)};
        const QStringList args{QStringLiteral("--state"), state};
        const QString last = Ipv4Address(first.toUInt32() + Count - 1).toString();
        QByteArray written;
        {
            SimProcess sim;
            QVERIFY2(sim.start(specs, args), qPrintable(sim.errorText()));
            PcPeer pc;
            // Sent to the one address, since a broadcast would bring 3000 answers into a socket of
            // ordinary size.
            pc.send(fond(), last);
            DeviceInfoBlock block(pc.receiveOne().data());
            QCOMPARE(block.bytes().size(), DeviceInfoBlock::Size);
            block.setNumber(DeviceInfoBlock::localPort, 4321);
            pc.send(request("SETS", block.bytes()), last);
            written = pc.receiveOne().data().mid(4);
            QCOMPARE(written.size(), DeviceInfoBlock::Size - 4);
        }
        SimProcess sim;
        QVERIFY2(sim.start(specs, args), qPrintable(sim.errorText()));
        PcPeer pc;
        pc.send(fond(), last);
        QCOMPARE(pc.receiveOne().data().mid(4), written);
        // Stopped before its error output is read, so a late complaint about the state file is not
        // missed.
        QVERIFY(sim.stop());
        QVERIFY2(!sim.standardError().contains(QStringLiteral("state file")),
                 qPrintable(sim.standardError()));
    }

    // Each row fails at a later step than the one before: the text is not JSON, it has no devices
    // object, the value is not hex, and the hex decodes to 2 bytes where a block has 187.
    void brokenStateFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not json") << QByteArray("{{{ nope");
        QTest::newRow("no devices") << QByteArray("[1, 2]");
        QTest::newRow("not hex") << QByteArray(R"({"devices": {"00:11:22:33:44:55": "zz"}})");
        QTest::newRow("wrong size") << QByteArray(R"({"devices": {"00:11:22:33:44:55": "0011"}})");
    }

    // A state file that cannot be used must not stop the simulator. It starts with the factory
    // block, here shown by the interval of 60, and says so on standard error.
    void brokenStateFile()
    {
        QFETCH(QByteArray, content);
        const QString state = TestSupport::temporaryFolder() + QStringLiteral("/broken-state.json");
        QFile file(state);
        // The rows share one path, so the content of the previous row has to be cut off.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        SimProcess sim;
        QVERIFY2(sim.start({spec()}, {QStringLiteral("--state"), state}),
                 qPrintable(sim.errorText()));
        PcPeer pc;
        pc.broadcast(fond());
        const QByteArray block = pc.receiveOne().data();
        QCOMPARE(block.size(), DeviceInfoBlock::Size);
        QCOMPARE(DeviceInfoBlock(block).number(DeviceInfoBlock::keepAliveInterval), 60);
        // Standard error is a pipe of its own: its text may come after READY.
        QTRY_VERIFY_WITH_TIMEOUT(sim.standardError().contains(QStringLiteral("state file")), 2000);
    }

    // Pairs arguments with a piece of the message they must produce, enough to tell which check
    // refused them.
    void badCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no device") << QStringList() << QStringLiteral("--device");
        QTest::newRow("no mac") << QStringList{QStringLiteral("--device"),
                                               QStringLiteral("ip=10.48.0.2")}
                                << QStringLiteral("mac=");
        QTest::newRow("bad mac") << QStringList{QStringLiteral("--device"),
                                                QStringLiteral("mac=00:11,ip=10.48.0.2")}
                                 << QStringLiteral("mac must");
        QTest::newRow("unknown key")
            << QStringList{QStringLiteral("--device"), spec(QStringLiteral("loud"))}
            << QStringLiteral("unknown device key 'loud'");
        QTest::newRow("bad number")
            << QStringList{QStringLiteral("--device"), spec(QStringLiteral("late=soon"))}
            << QStringLiteral("late needs a number");
        QTest::newRow("count zero")
            << QStringList{QStringLiteral("--device"), spec(QStringLiteral("count=0"))}
            << QStringLiteral("count needs a number from 1");
        QTest::newRow("count past the last address")
            << QStringList{QStringLiteral("--device"),
                           QStringLiteral("mac=00:11:22:33:44:55,ip=255.255.255.250,count=7")}
            << QStringLiteral("runs past the last");
        // The first two units take the MACs ending in fe and ff, and the third has none left.
        QTest::newRow("count past the last MAC")
            << QStringList{QStringLiteral("--device"),
                           QStringLiteral("mac=ff:ff:ff:ff:ff:fe,ip=10.48.0.2,count=3")}
            << QStringLiteral("runs past the last");
        QTest::newRow("long password")
            << QStringList{QStringLiteral("--device"), spec(QStringLiteral("password=123456789"))}
            << QStringLiteral("at most 8");
    }

    // Started with a plain QProcess in the current namespace, since these arguments are refused
    // before an address is needed.
    void badCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QProcess process;
        process.start(NetLab::builtProgram(QStringLiteral("sim/nq48-sim")), arguments);
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 2);
        const QString error = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(error.contains(message), qPrintable(error));
        // Exactly one line break, so the error is a single line without a usage text after it.
        QCOMPARE(error.count(QLatin1Char('\n')), 1);
    }

    // The device namespace is not given this address by any case. The start must fail, and the
    // error must name the address.
    void addressNotHereIsRefused()
    {
        SimProcess sim;
        QVERIFY(!sim.start({QStringLiteral("mac=00:11:22:33:44:55,ip=10.48.0.77")}));
        QVERIFY2(sim.errorText().contains(QStringLiteral("10.48.0.77")),
                 qPrintable(sim.errorText()));
    }

    // Asking for help while another instance is running must print the text and exit with 0,
    // without disturbing that instance, which then has to stop when told.
    void terminatesCleanly()
    {
        SimProcess sim;
        QVERIFY2(sim.start({spec()}), qPrintable(sim.errorText()));
        auto process = NetLab::startInDevice(NetLab::builtProgram(QStringLiteral("sim/nq48-sim")),
                                             {QStringLiteral("--help")});
        QVERIFY(process->waitForFinished(5000));
        QCOMPARE(process->exitCode(), 0);
        QVERIFY(process->readAllStandardOutput().contains("pins-len=N"));
        QVERIFY(sim.stop());
        QVERIFY(!sim.isRunning());
    }
};

// Sockets and processes need an application object but no display, so the main without a GUI is
// enough.
QTEST_GUILESS_MAIN(TestSim)
#include "tst_sim.moc"
