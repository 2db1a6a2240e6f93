/*
 * Receives the datagrams and firmware streams for the simulated units, finds the units each one
 * reaches, logs it and lets them answer. addDevice comes first, since useStateFile and start
 * handle only the units already added; openLog belongs before start, as lines written to a closed
 * log are dropped. Datagrams pass from readDatagrams to handleDatagram and on to answer and send,
 * TCP connections from acceptFirmwareStreams to firmwareStreamFinished. Timers and callbacks hold
 * raw pointers to the units in m_devices, so no unit may be removed while the server runs.
 */
#include "SimServer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QSet>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "SimDatagramSender.h"
#include "SimStateFile.h"

#include "core/net/Ipv4Address.h"

namespace {

constexpr int FirmwareIdleTimeoutMs = 30000;
// How long after a "FIRM" the unit counts a TCP stream as announced.
constexpr qint64 FirmwareAnnounceWindowMs = 60000;
constexpr int OversizeLength = 2100;
constexpr int ReceiveBufferBytes = 8 * 1024 * 1024;

bool hasTag(const QByteArray &data, const char *tag)
{
    return data.startsWith(tag);
}

// Noise gives an empty tag instead of odd characters in the log. The test works whether char is
// signed or not: byte 0x80 is -128 or 128, and both are out of range.
QString tagOf(const QByteArray &data)
{
    const QByteArray head = data.left(4);
    for (char c : head) {
        if (c < 0x20 || c > 0x7E)
            return QString();
    }
    return QString::fromLatin1(head);
}

QString endpoint(const QHostAddress &address, quint16 port)
{
    return QStringLiteral("%1:%2").arg(Ipv4Address(address.toIPv4Address()).toString()).arg(port);
}

QString addressText(const QHostAddress &address)
{
    bool ok = false;
    const quint32 value = address.toIPv4Address(&ok);
    return ok ? Ipv4Address(value).toString() : QString();
}

} // namespace

SimServer::SimServer(QObject *parent) : QObject(parent)
{
    connect(&m_udp, &QUdpSocket::readyRead, this, [this] { readDatagrams(&m_udp); });
}

// Adds one unit; a count in spec is not expanded here. The unique_ptr keeps each SimDevice in
// place while the vector grows, which the raw pointers handed out later depend on.
void SimServer::addDevice(const SimDeviceSpec &spec)
{
    m_devices.push_back(std::make_unique<SimDevice>(spec));
}

bool SimServer::openLog(const QString &path, QString *error)
{
    return m_log.open(path, error);
}

void SimServer::useStateFile(const QString &path, QString *warning)
{
    // Set before the load, so that later writes are saved to this path even if the load fails.
    m_statePath = path;
    QHash<QString, QByteArray> &blocks = m_savedBlocks;
    QString error;
    if (!SimStateFile::load(path, blocks, &error)) {
        *warning = QStringLiteral("state file %1 is not usable (%2); the units start with "
                                  "their factory settings")
                       .arg(path, error);
        return;
    }
    for (auto &device : m_devices) {
        const auto it = blocks.constFind(device->macText());
        if (it == blocks.constEnd())
            continue;
        if (!device->restore(*it)) {
            *warning = QStringLiteral("state file %1 holds a block of the wrong size for %2; "
                                      "that unit starts with its factory settings")
                           .arg(path, device->macText());
        }
    }
}

bool SimServer::start(QString *error)
{
    // Both have to be unique: deviceAt and deviceWithMac return the first match, so a second unit
    // with the same address or MAC would not be found, and saved blocks are keyed by MAC.
    QSet<quint64> macs;
    QSet<quint32> addresses;
    for (const auto &device : m_devices) {
        quint64 mac48 = 0;
        for (quint8 byte : device->spec().mac)
            mac48 = (mac48 << 8) | byte;
        if (macs.contains(mac48) || addresses.contains(device->spec().address)) {
            *error = QStringLiteral("two units share the MAC or IP address of %1")
                         .arg(device->macText());
            return false;
        }
        macs.insert(mac48);
        addresses.insert(device->spec().address);
    }
    if (!checkAddresses(error))
        return false;

    // isBroadcast knows only the addresses collected here: the limited broadcast address and those
    // of the host's IPv4 subnets. They are read once, so an interface that comes up later is not
    // covered.
    m_broadcastAddresses.insert(0xFFFFFFFFu);
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            bool ok = false;
            const quint32 broadcast = entry.broadcast().toIPv4Address(&ok);
            if (ok && broadcast != 0)
                m_broadcastAddresses.insert(broadcast);
        }
    }

    // Sharing the port lets a tool on the same host bind it too, if it also shares; sendPinReport
    // sends to this very port at the peer.
    if (!m_udp.bind(QHostAddress::AnyIPv4, UdpPort,
                    QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        *error = QStringLiteral("UDP port %1: %2").arg(UdpPort).arg(m_udp.errorString());
        return false;
    }
    // A sweep or a thousand units' worth of requests may arrive faster than one event
    // loop turn; the kernel caps the size at what it allows.
    m_udp.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, ReceiveBufferBytes);
    if (!listenForFirmware(error))
        return false;

    for (auto &device : m_devices) {
        if (device->spec().pinsIntervalMs <= 0)
            continue;
        auto *timer = new QTimer(this);
        SimDevice *raw = device.get();
        connect(timer, &QTimer::timeout, this, [this, raw] { sendPinReport(raw); });
        timer->start(device->spec().pinsIntervalMs);
    }
    return true;
}

bool SimServer::checkAddresses(QString *error) const
{
    // The socket on all addresses would take a unit whose address is not here without a
    // word, and its answers could not go out from it: a bind to each address tells.
    for (const auto &device : m_devices) {
        // Port 0 lets the system pick a free port, so the probe tests the address alone. It closes
        // at the end of each round, so sockets do not pile up with the units.
        QUdpSocket probe;
        const QHostAddress address(device->spec().address);
        if (!probe.bind(address, 0)) {
            *error = QStringLiteral("address %1 of unit %2: %3 (is the address on an interface "
                                    "or in a local route here?)")
                         .arg(address.toString(), device->macText(), probe.errorString());
            return false;
        }
    }
    return true;
}

bool SimServer::listenForFirmware(QString *error)
{
    // SimDeviceSpec::unit copies count along, so each unit of a count=N spec shows a count above 1
    // here. A thousand such units then need one listening socket instead of a thousand.
    const bool counted = std::any_of(m_devices.begin(), m_devices.end(),
                                     [](const auto &device) { return device->spec().count > 1; });
    if (counted) {
        auto *server = new QTcpServer(this);
        if (!server->listen(QHostAddress::AnyIPv4, FirmwarePort)) {
            *error = QStringLiteral("TCP port %1: %2").arg(FirmwarePort).arg(server->errorString());
            return false;
        }
        connect(server, &QTcpServer::newConnection, this,
                [this, server] { acceptFirmwareStreams(server, nullptr); });
        return true;
    }
    for (auto &device : m_devices) {
        // A silent unit takes no firmware stream either: its connections are refused.
        if (device->spec().silent || device->spec().refusesFirmware)
            continue;
        auto *server = new QTcpServer(this);
        const QHostAddress address(device->spec().address);
        if (!server->listen(address, FirmwarePort)) {
            *error = QStringLiteral("address %1, TCP port %2: %3")
                         .arg(address.toString())
                         .arg(FirmwarePort)
                         .arg(server->errorString());
            return false;
        }
        SimDevice *raw = device.get();
        connect(server, &QTcpServer::newConnection, this,
                [this, server, raw] { acceptFirmwareStreams(server, raw); });
    }
    return true;
}

// Reads until nothing is left, because QUdpSocket does not emit readyRead again while a datagram
// is pending.
void SimServer::readDatagrams(QUdpSocket *socket)
{
    while (socket->hasPendingDatagrams())
        handleDatagram(socket->receiveDatagram());
}

bool SimServer::isBroadcast(const QHostAddress &destination) const
{
    bool ok = false;
    const quint32 address = destination.toIPv4Address(&ok);
    return ok && m_broadcastAddresses.contains(address);
}

SimDevice *SimServer::deviceAt(quint32 address) const
{
    for (const auto &device : m_devices) {
        if (device->ownsAddress(address))
            return device.get();
    }
    return nullptr;
}

// Looks only among the units the datagram reached: a write sent to one unit's address with another
// unit's MAC finds nobody, while a broadcast can find any unit.
SimDevice *SimServer::deviceWithMac(const QByteArray &mac, const QList<SimDevice *> &among) const
{
    for (SimDevice *device : among) {
        if (device->macBytes() == mac)
            return device;
    }
    return nullptr;
}

void SimServer::handleDatagram(const QNetworkDatagram &datagram)
{
    const QByteArray data = datagram.data();
    const QHostAddress peer = datagram.senderAddress();
    const quint16 peerPort = static_cast<quint16>(datagram.senderPort());
    const QHostAddress destination = datagram.destinationAddress();
    const bool broadcast = isBroadcast(destination);

    QList<SimDevice *> reached;
    if (broadcast) {
        for (const auto &device : m_devices)
            reached << device.get();
    } else if (SimDevice *device = deviceAt(destination.toIPv4Address())) {
        reached << device;
    }

    QJsonObject line{
        {QStringLiteral("proto"), QStringLiteral("udp")},
        {QStringLiteral("tag"), tagOf(data)},
        {QStringLiteral("from"), endpoint(peer, peerPort)},
        {QStringLiteral("to"), addressText(destination)},
        {QStringLiteral("broadcast"), broadcast},
        {QStringLiteral("len"), data.size()},
        {QStringLiteral("hex"), QString::fromLatin1(data.toHex())},
    };

    // Done for any tag, even an unknown one; sendPinReport sends to the peer remembered here.
    for (SimDevice *device : reached)
        device->setLastPeer(peer);

    // Requests carry their tag first; anything else is logged and ignored. The log
    // line goes out before any answer, so whoever reads the answer finds it logged.
    SimDevice *target = nullptr;
    // Answers are collected first and run at the end, since answer may send at once and the log
    // line has to wait until the branches have found target.
    std::vector<std::function<void()>> actions;
    if (hasTag(data, "FOND") && data.size() >= 12) {
        // For a search, target only names the unit in the log; with several units reached the line
        // carries no mac.
        if (reached.size() == 1)
            target = reached.first();
        for (SimDevice *device : reached) {
            // The password is tested first, so admit is not asked when it does not match.
            if (!device->matchesPassword(data.mid(4, 8)) || !device->admit("FOND", broadcast))
                continue;
            // The captures are copies because the inner function may run lateMs later, when this
            // call and its datagram are gone.
            actions.push_back([=, this] {
                answer(device, peer, peerPort, [device] { return device->blockAnswer("IAMI"); });
            });
        }
    } else if (hasTag(data, "SETS") && data.size() >= DeviceInfoBlock::Size) {
        // The MAC inside the block picks the unit among those reached. target stays set when the
        // unit refuses the write, so the log still shows whom it was for.
        target = deviceWithMac(data.mid(DeviceInfoBlock::macAddress.offset, 6), reached);
        if (target && !target->spec().refusesWrites && target->admit("SETS", broadcast)) {
            const QByteArray block = data.left(DeviceInfoBlock::Size);
            actions.push_back([=, this] {
                // The write takes effect when the answer is made, not on arrival: with late=500
                // the unit keeps its old block for half a second. saveState runs before the
                // confirmation goes out.
                answer(target, peer, peerPort, [this, target, block] {
                    const QByteArray confirmation = target->applyConfiguration(block);
                    saveState();
                    return confirmation;
                });
            });
        }
    } else if (hasTag(data, "REST") && data.size() >= 10) {
        target = deviceWithMac(data.mid(4, 6), reached);
        if (target && target->admit("REST", broadcast)) {
            actions.push_back([=, this] {
                answer(target, peer, peerPort, [this, target] {
                    target->resetToFactory();
                    saveState();
                    return target->resetAnswer();
                });
            });
        }
    } else if (hasTag(data, "FIRM") && data.size() >= DeviceInfoBlock::Size) {
        target = deviceWithMac(data.mid(DeviceInfoBlock::macAddress.offset, 6), reached);
        // FIRM gets no answer; it only leaves a time for firmwareStreamFinished to compare with.
        if (target && target->admit("FIRM", broadcast))
            target->setFirmwareAnnouncedAt(QDateTime::currentMSecsSinceEpoch());
    }
    if (target)
        line.insert(QStringLiteral("mac"), target->macText());
    m_log.write(line);
    for (const auto &action : actions)
        action();
}

void SimServer::answer(SimDevice *device, const QHostAddress &peer, quint16 peerPort,
                       std::function<QByteArray()> makeAnswer)
{
    const auto sendAll = [this, device, peer, peerPort, makeAnswer] {
        // Called once for all datagrams below, since makeAnswer may write a configuration or reset
        // the unit. With both junk and oversize four go out: two of noise, the padded copy and,
        // last, the plain reply.
        const QByteArray reply = makeAnswer();
        if (device->spec().junk) {
            send(device, QByteArray("no tag in here, just noise"), peer, peerPort);
            // The tag hides behind a zero byte, where a reader must not look for it.
            send(device, QByteArray(1, '\0') + reply, peer, peerPort);
        }
        if (device->spec().oversize) {
            // Spaces fill the copy up to OversizeLength: a 100-byte reply gets 2000 of them. qMin
            // makes that zero for a reply already as long.
            QByteArray big = reply;
            big.append(
                QByteArray(OversizeLength - qMin<qsizetype>(big.size(), OversizeLength), ' '));
            send(device, big, peer, peerPort);
        }
        send(device, reply, peer, peerPort);
    };
    // With this as context, a pending answer is dropped if the server is destroyed first.
    if (device->spec().lateMs > 0)
        QTimer::singleShot(device->spec().lateMs, this, sendAll);
    else
        sendAll();
}

void SimServer::send(SimDevice *device, const QByteArray &bytes, const QHostAddress &peer,
                     quint16 peerPort)
{
    // The unit's address is passed as the source because m_udp, bound to all addresses, does not
    // imply one. A failure is only warned about; callers do not learn of it.
    if (!SimDatagramSender::send(m_udp, bytes, device->spec().address, peer, peerPort))
        qWarning("nq48-sim: an answer of %s to %s:%u did not go out", qPrintable(device->macText()),
                 qPrintable(peer.toString()), peerPort);
}

// Goes to UdpPort at the last peer, not to the port that peer sent from, and bypasses answer, so
// late, junk and oversize do not apply. Ticks before the first datagram send nothing.
void SimServer::sendPinReport(SimDevice *device)
{
    if (device->lastPeer().isNull())
        return;
    send(device, device->pinReport(), device->lastPeer(), UdpPort);
}

void SimServer::acceptFirmwareStreams(QTcpServer *server, SimDevice *device)
{
    while (QTcpSocket *socket = server->nextPendingConnection()) {
        SimDevice *unit = device ? device : deviceAt(socket->localAddress().toIPv4Address());
        // The shared listener cannot refuse a connection for one unit alone, so such a connection
        // is aborted after it was accepted.
        if (!unit || unit->spec().silent || unit->spec().refusesFirmware) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Both texts are taken now, as a socket that has closed no longer gives its peer address.
        const QString from = endpoint(socket->peerAddress(), socket->peerPort());
        const QString to = addressText(socket->localAddress());
        auto *stream = new SimFirmwareStream(socket, FirmwareIdleTimeoutMs, this);
        connect(stream, &SimFirmwareStream::finished, this,
                [this, unit, from, to](const SimFirmwareStream::Result &result) {
                    firmwareStreamFinished(unit, from, to, result);
                });
    }
}

void SimServer::firmwareStreamFinished(SimDevice *device, const QString &from, const QString &to,
                                       const SimFirmwareStream::Result &result)
{
    // Measured when the stream ends, so the transfer uses up part of the window: a FIRM 59 s ago
    // still counts, one 60 s ago does not. The result only goes into the log.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const bool announced = device && device->firmwareAnnouncedAt() > 0 &&
                           now - device->firmwareAnnouncedAt() < FirmwareAnnounceWindowMs;
    QString outcome;
    // The first two cases would also fail complete(), so they are tested earlier to give the exact
    // reason. 1000 bytes declared and 996 received is a mismatch. A full image whose sender then
    // went quiet is still "ok"; timedOut is logged separately.
    if (result.overflow)
        outcome = QStringLiteral("too long, cut off");
    else if (result.declaredLength < 0)
        outcome = QStringLiteral("no length");
    else if (result.complete())
        outcome = QStringLiteral("ok");
    else
        outcome = QStringLiteral("length mismatch");
    QJsonObject line{
        {QStringLiteral("proto"), QStringLiteral("tcp")},
        {QStringLiteral("tag"), QString()},
        {QStringLiteral("from"), from},
        {QStringLiteral("to"), to},
        {QStringLiteral("len"), result.bytes.size()},
        {QStringLiteral("declared"), result.declaredLength},
        {QStringLiteral("image"), result.imageBytes},
        {QStringLiteral("announced"), announced},
        {QStringLiteral("timedOut"), result.timedOut},
        {QStringLiteral("result"), outcome},
        {QStringLiteral("hex"), QString::fromLatin1(result.bytes.toHex())},
    };
    if (device)
        line.insert(QStringLiteral("mac"), device->macText());
    m_log.write(line);
    // One FIRM covers one stream; the next stream needs a new announcement.
    if (device)
        device->setFirmwareAnnouncedAt(0);
}

void SimServer::saveState()
{
    if (m_statePath.isEmpty())
        return;
    // Only the blocks that differ from the factory ones: the file of a thousand units
    // holds what was written to them, not a thousand factory blocks.
    for (const auto &device : m_devices) {
        // A block equal to the factory one loses its entry, because a leftover entry would bring
        // the old block back at the next load.
        if (device->block().bytes() == device->factoryBlock().bytes())
            m_savedBlocks.remove(device->macText());
        else
            m_savedBlocks.insert(device->macText(), device->block().bytes());
    }
    // A failed save does not hold back the answer. The whole map is written each time, so the next
    // save that works catches up.
    QString error;
    if (!SimStateFile::save(m_statePath, m_savedBlocks, &error))
        qWarning("nq48-sim: cannot write state file %s: %s", qPrintable(m_statePath),
                 qPrintable(error));
}
