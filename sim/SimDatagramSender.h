#pragma once

#include <QByteArray>
#include <QHostAddress>

class QUdpSocket;

// Sends from one socket bound to all addresses with the source address of the unit that
// answers, so that one socket serves any number of units. Qt's QNetworkDatagram::setSender
// fills in the field that Windows reads as the source, which Linux ignores.
class SimDatagramSender
{
public:
    // False when the datagram did not go out whole; one that a firewall rule here drops
    // counts as sent.
    static bool send(QUdpSocket &socket, const QByteArray &bytes, quint32 source,
                     const QHostAddress &peer, quint16 peerPort);
};
