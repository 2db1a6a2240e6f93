#include "ExchangeTiming.h"

#include <QThread>
#include <atomic>

namespace {

class RealTiming final : public ExchangeTiming
{
public:
    void sleep(int msec) override
    {
        if (msec > 0)
            QThread::msleep(static_cast<unsigned long>(msec));
    }
    QTime localTime() override { return QTime::currentTime(); }
};

RealTiming realTiming;
std::atomic<ExchangeTiming *> currentTiming{&realTiming};

} // namespace

void setExchangeTiming(ExchangeTiming *timing)
{
    currentTiming = timing ? timing : &realTiming;
}

ExchangeTiming &exchangeTiming()
{
    return *currentTiming.load();
}
