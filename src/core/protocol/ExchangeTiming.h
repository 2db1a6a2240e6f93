#pragma once

#include <QTime>

// Where the exchanges take their pauses and the time of day. The pauses pace the
// device, so they are real by default; tests put a recorder in their place.
class ExchangeTiming
{
public:
    virtual ~ExchangeTiming() = default;
    virtual void sleep(int msec) = 0;
    virtual QTime localTime() = 0;
};

// nullptr restores real timing. The timing must outlive every exchange that uses it.
void setExchangeTiming(ExchangeTiming *timing);
ExchangeTiming &exchangeTiming();
