/*
 * Sends one datagram through Qt, naming the answering unit as its sender, and succeeds only when
 * every byte was accepted.
 */
#include "SimDatagramSender.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

bool SimDatagramSender::send(QUdpSocket &socket, const QByteArray &bytes, quint32 source,
                             const QHostAddress &peer, quint16 peerPort)
{
    QNetworkDatagram datagram(bytes, peer, peerPort);
    datagram.setSender(QHostAddress(source));
    return socket.writeDatagram(datagram) == bytes.size();
}
