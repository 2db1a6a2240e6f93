/*
 * Supplies the thread-blocking pauses and wall clock behind ExchangeTiming::real(), through one
 * shared object built on first use.
 */
#include "ExchangeTiming.h"

#include <QThread>

namespace {

class RealTiming final : public ExchangeTiming
{
public:
    void sleep(int msec) override
    {
        // Cast to unsigned, a negative pause would become an enormous one.
        if (msec > 0)
            QThread::msleep(static_cast<unsigned long>(msec));
    }
    QTime localTime() override { return QTime::currentTime(); }
};

} // namespace

ExchangeTiming &ExchangeTiming::real()
{
    static RealTiming timing;
    return timing;
}
