#pragma once

#include "SimDevice.h"
#include "SimFirmwareStream.h"
#include "SimLog.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QTcpServer>
#include <QUdpSocket>
#include <memory>
#include <vector>

class QNetworkDatagram;

// Plays every simulated unit on UDP port 5003 and TCP port 5005. One UDP socket on all
// addresses serves every unit: the destination address of each datagram tells which
// units it reaches, and each answer goes out with its unit's address as the source.
// Firmware streams: units given one by one have a TCP listener each on their own
// address (a silent one refuses connections); once any unit comes from a count=N
// spec, one listener on all addresses serves every unit by the local address of the
// connection, and a silent unit's connections are closed at once.
class SimServer : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 UdpPort = 5003;
    static constexpr quint16 FirmwarePort = 5005;

    explicit SimServer(QObject *parent = nullptr);

    void addDevice(const SimDeviceSpec &spec);
    bool openLog(const QString &path, QString *error);
    // Loads the blocks kept by an earlier run; a broken file leaves the factory
    // blocks in force and gives a warning.
    void useStateFile(const QString &path, QString *warning);
    // Binds the sockets; false with a message when a port or address is unusable.
    bool start(QString *error);

private:
    void handleDatagram(const QNetworkDatagram &datagram);
    // device null: the unit is the one at the connection's local address.
    void acceptFirmwareStreams(QTcpServer *server, SimDevice *device);
    bool checkAddresses(QString *error) const;
    bool listenForFirmware(QString *error);
    void firmwareStreamFinished(SimDevice *device, const QString &from, const QString &to,
                                const SimFirmwareStream::Result &result);

    bool isBroadcast(const QHostAddress &destination) const;
    SimDevice *deviceAt(quint32 address) const;
    SimDevice *deviceWithMac(const QByteArray &mac, const QList<SimDevice *> &among) const;

    // Sends the answer (with any junk the unit's switches add) after its delay.
    void answer(SimDevice *device, const QHostAddress &peer, quint16 peerPort,
                std::function<QByteArray()> makeAnswer);
    void send(SimDevice *device, const QByteArray &bytes, const QHostAddress &peer,
              quint16 peerPort);
    void readDatagrams(QUdpSocket *socket);
    void sendPinReport(SimDevice *device);
    void saveState();

    std::vector<std::unique_ptr<SimDevice>> m_devices;
    QUdpSocket m_udp;
    SimLog m_log;
    QString m_statePath;
    QHash<QString, QByteArray> m_savedBlocks; // other units' blocks stay in the file
    QSet<quint32> m_broadcastAddresses;
};
