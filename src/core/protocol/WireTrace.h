#pragma once

#include <QtGlobal>

// A view of every datagram and stream write of the exchanges, for a support trace.
// Off (null) by default; the hook is a member of the exchanges' context.
struct WireTraceEvent
{
    enum Direction { Sent, Received };
    enum Transport { Udp, Tcp };

    Direction direction;
    Transport transport;
    quint32 localAddress; // first dotted part in the high byte
    quint16 localPort;
    quint32 remoteAddress;
    quint16 remotePort;
    const char *data;
    qint64 size;
    // Of a received datagram: the tag the exchange looked for and where it found it
    // (-1: not there), so that a trace reads the bytes as the exchange did.
    const char *parsedTag = nullptr;
    int parsedOffset = -1;
};

namespace WireTrace {

// Called on the exchange's own thread; it must not keep data past the call. Several
// exchanges may call it at once.
using Hook = void (*)(const WireTraceEvent &event);

inline void record(Hook hook, const WireTraceEvent &event)
{
    if (hook)
        hook(event);
}

} // namespace WireTrace
