#pragma once

#include <QtGlobal>
#include <atomic>

// A view of every datagram and stream write of the exchanges, for a support trace.
// Off (null) by default: an exchange then pays one atomic load per message.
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
};

namespace WireTrace {

// Called on the exchange's own thread; it must not keep data past the call.
using Hook = void (*)(const WireTraceEvent &event);

// The one switch; a process-wide value until exchanges get a context of their own.
void setHook(Hook hook);

extern std::atomic<Hook> currentHook;

inline void record(const WireTraceEvent &event)
{
    if (const Hook hook = currentHook.load(std::memory_order_relaxed))
        hook(event);
}

} // namespace WireTrace
