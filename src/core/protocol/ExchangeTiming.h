#pragma once

#include <QTime>

#include <functional>

class QUdpSocket;

// Where the exchanges take their pauses and the time of day. The pauses pace the
// device, so they are real by default; tests put a recorder in their place through
// the exchange context.
class ExchangeTiming
{
public:
    virtual ~ExchangeTiming() = default;
    virtual void sleep(int msec) = 0;
    virtual QTime localTime() = 0;
    // A pause of msec in which datagrams arriving on socket are handed to take as they
    // come, so that a burst of answers does not overflow the socket while the exchange
    // sleeps. take returns true when the exchange wants no more; the pause then ends early
    // and so does this, with true. By default only a sleep(msec), leaving what arrived to
    // the exchange's next read.
    virtual bool pauseReceiving(int msec, QUdpSocket &socket, const std::function<bool()> &take);

    // The real pauses and clock.
    static ExchangeTiming &real();
};
