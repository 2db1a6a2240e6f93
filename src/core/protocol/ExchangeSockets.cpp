#include "ExchangeSockets.h"

#include "ExchangeContext.h"
#include "ResultCodes.h"
#include "Trace.h"
#include "WireTrace.h"

#include <QUdpSocket>

int ExchangeSockets::bindUdp(QUdpSocket &socket, Ipv4Address host, quint16 port)
{
    if (socket.bind(QHostAddress(host.toUInt32()), port, QAbstractSocket::DontShareAddress))
        return socket.localPort() != 0 ? RESULT_OK : RESULT_ERR_BIND;
    NQ48_TRACE("bind %08x:%u failed: %s", host.toUInt32(), port, qPrintable(socket.errorString()));
    // The system's refusal is sorted into three codes; whatever is neither a missing socket nor a
    // refused option counts as a bind failure, such as a port already in use.
    switch (socket.error()) {
    case QAbstractSocket::SocketResourceError:
        return RESULT_ERR_SOCKET;
    case QAbstractSocket::UnsupportedSocketOperationError:
        return RESULT_ERR_SOCKOPT; // the broadcast option was refused
    default:
        return RESULT_ERR_BIND;
    }
}

int ExchangeSockets::sendRequest(const ExchangeContext &context, QUdpSocket &socket,
                                 Ipv4Address host, const char *data, qint64 size,
                                 Ipv4Address destination)
{
    const int bound = bindUdp(socket, host, 0);
    if (bound != RESULT_OK)
        return bound;
    // writeDatagram() returns the bytes sent or -1, so one comparison catches both failure and a
    // short send: for a 10-byte request only 10 passes.
    if (socket.writeDatagram(data, size, QHostAddress(destination.toUInt32()), DevicePort) !=
        size) {
        NQ48_TRACE("send to %08x failed: %s", destination.toUInt32(),
                   qPrintable(socket.errorString()));
        return RESULT_ERR_SEND;
    }
    traceSent(context, socket, data, size, destination, DevicePort);
    return RESULT_OK;
}

void ExchangeSockets::setLargeReceiveBuffer(QUdpSocket &socket)
{
    constexpr int ReceiveBufferBytes = 4 << 20;
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, ReceiveBufferBytes);
}

Ipv4Address ExchangeSockets::routeSource(Ipv4Address destination)
{
    // Connecting a datagram socket only looks the route up.
    QUdpSocket probe;
    probe.connectToHost(QHostAddress(destination.toUInt32()), DevicePort);
    if (!probe.waitForConnected(100))
        return Ipv4Address();
    bool ok = false;
    const quint32 local = probe.localAddress().toIPv4Address(&ok);
    return Ipv4Address(ok ? local : 0);
}

void ExchangeSockets::traceSent(const ExchangeContext &context, const QAbstractSocket &socket,
                                const char *data, qint64 size, Ipv4Address destination,
                                quint16 port)
{
    const WireTrace::Hook hook = context.wireTrace();
    if (!hook)
        return;
    WireTrace::record(hook,
                      {WireTraceEvent::Sent,
                       socket.socketType() == QAbstractSocket::TcpSocket ? WireTraceEvent::Tcp
                                                                         : WireTraceEvent::Udp,
                       socket.localAddress().toIPv4Address(), socket.localPort(),
                       destination.toUInt32(), port, data, size});
}
