#pragma once

#include "core/net/Ipv4Address.h"

#include <QtGlobal>

class ExchangeContext;
class QAbstractSocket;
class QUdpSocket;

// Socket steps that the device exchanges share. Results are result codes.
namespace ExchangeSockets {

inline constexpr quint16 DevicePort = 5003;
inline constexpr Ipv4Address BroadcastAddress{0xFFFFFFFFu};

// Binds without address sharing, so a port that another program holds fails here.
// Creating the socket and enabling broadcast happen in the same step.
int bindUdp(QUdpSocket &socket, Ipv4Address host, quint16 port);

// One send cycle of a request: binds socket to a free port of host and sends from it
// to port 5003 of destination. The device answers to that port, so the same socket
// stays bound to receive: a second socket bound after this one closed would miss an
// answer that comes back before it is ready.
int sendRequest(const ExchangeContext &context, QUdpSocket &socket, Ipv4Address host,
                const char *data, qint64 size, Ipv4Address destination);

// Asks the system for a receive buffer that holds the answers of many units at once (it
// may grant less).
void setLargeReceiveBuffer(QUdpSocket &socket);

// The PC address the routing table picks for datagrams to destination; zero when there is
// no route. Sends nothing.
Ipv4Address routeSource(Ipv4Address destination);

// Hands bytes that went out on socket to the context's wire trace, when one is on.
void traceSent(const ExchangeContext &context, const QAbstractSocket &socket, const char *data,
               qint64 size, Ipv4Address destination, quint16 port);

// The answer's bytes at offset, as a number.
inline quint8 byteAt(const char *answer, int offset)
{
    return static_cast<quint8>(answer[offset]);
}

} // namespace ExchangeSockets
