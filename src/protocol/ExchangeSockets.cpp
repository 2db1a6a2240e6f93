/*
 * Binds UDP sockets without sharing their address, and sends a datagram from a port the system
 * picks, which the receiver then takes over for the answer. Each failed step comes back as a
 * result code.
 */
#include "ExchangeSockets.h"

#include "ResultCodes.h"
#include "Trace.h"

#include <QUdpSocket>

int ExchangeSockets::bindUdp(QUdpSocket &socket, quint32 host, quint16 port)
{
    if (socket.bind(QHostAddress(host), port, QAbstractSocket::DontShareAddress))
        return socket.localPort() != 0 ? RESULT_OK : RESULT_ERR_BIND;
    NQ48_TRACE("bind %08x:%u failed: %s", host, port, qPrintable(socket.errorString()));
    switch (socket.error()) {
    case QAbstractSocket::SocketResourceError:
        return RESULT_ERR_SOCKET;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return RESULT_ERR_SOCKOPT; // the broadcast option was refused
    default:
        return RESULT_ERR_BIND;
    }
}

int ExchangeSockets::sendFromFreePort(QUdpSocket &receiver, quint32 host, const char *data,
                                      qint64 size, quint32 destination)
{
    quint16 port = 0;
    {
        QUdpSocket sender;
        // Port 0 asks the system for a free port.
        const int bound = bindUdp(sender, host, 0);
        if (bound != RESULT_OK)
            return bound;
        port = sender.localPort();
        if (sender.writeDatagram(data, size, QHostAddress(destination), DevicePort) != size) {
            NQ48_TRACE("send to %08x failed: %s", destination, qPrintable(sender.errorString()));
            return RESULT_ERR_SEND;
        }
        // The sender must give the port up before the receiver can bind it, since neither shares
        // its address.
        sender.close();
    }
    // The answer goes to this port: the receiver takes it over at once.
    return bindUdp(receiver, host, port);
}
