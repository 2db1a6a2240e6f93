/*
 * Supplies the pauses and clock the exchanges run on by default: real thread sleeps, the system's
 * local time, and a pause that keeps draining a socket while it waits.
 */
#include "ExchangeTiming.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>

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

    bool pauseReceiving(int msec, QUdpSocket &socket, const std::function<bool()> &take) override
    {
        // Clamped at 0 because QDeadlineTimer takes -1 as no deadline at all, which would make
        // this loop wait forever.
        QDeadlineTimer deadline(std::max(msec, 0));
        for (;;) {
            const qint64 left = deadline.remainingTime();
            if (left <= 0)
                return false;
            // A socket that cannot wait (closed, or an error) still gets its whole pause.
            if (!socket.waitForReadyRead(int(left))) {
                sleep(int(std::max<qint64>(deadline.remainingTime(), 0)));
                return false;
            }
            // When take returns false, the wait goes on for whatever is left of msec.
            if (take())
                return true;
        }
    }
};

} // namespace

bool ExchangeTiming::pauseReceiving(int msec, QUdpSocket &, const std::function<bool()> &)
{
    sleep(msec);
    return false;
}

ExchangeTiming &ExchangeTiming::real()
{
    static RealTiming timing;
    return timing;
}
