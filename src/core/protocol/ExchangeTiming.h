#pragma once

#include <QTime>

// Where the exchanges take their pauses and the time of day. The pauses pace the
// device, so they are real by default; tests put a recorder in their place through
// the exchange context.
class ExchangeTiming
{
public:
    virtual ~ExchangeTiming() = default;
    virtual void sleep(int msec) = 0;
    virtual QTime localTime() = 0;

    // The real pauses and clock.
    static ExchangeTiming &real();
};
