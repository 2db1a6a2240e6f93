/*
 * Runs one operation per unit, each on its own thread, while the calling thread decides when the
 * next may start. The start lambda launches a worker, which queues its index in finished when
 * done; collect takes one index from that queue, counts failures and calls ended. The first unit
 * goes ahead of the rest, which follow within the parallel limit, and run() returns after every
 * started worker has been waited for.
 */
#include "FleetRun.h"

#include "ExchangeContext.h"
#include "OperationObserver.h"
#include "ResultCodes.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

namespace {

// Hears nothing but the first progress past zero, which it hands on once.
class Releaser final : public OperationObserver
{
public:
    explicit Releaser(std::function<void()> onProgress) : m_onProgress(std::move(onProgress)) {}
    void progress(qint32 sent, qint32) override
    {
        // The callback is emptied before it is called, so later chunks do not call it again.
        if (sent > 0 && m_onProgress)
            std::exchange(m_onProgress, nullptr)();
    }
    void pinState(quint32, const QTime &) override {}
    void finished(int) override {}

private:
    std::function<void()> m_onProgress;
};

} // namespace

FleetRun::FleetRun(Options options) : m_options(options)
{
    // With 0 the loop in run() could neither start a unit nor collect one, and would spin.
    m_options.parallel = std::max(m_options.parallel, 1);
    m_options.maxFailures = std::max(m_options.maxFailures, 1);
}

std::vector<FleetRun::UnitResult> FleetRun::run(ExchangeContext &context,
                                                const std::vector<MacAddress> &units,
                                                const Factory &make, const Ended &ended)
{
    std::vector<UnitResult> results(units.size());
    for (std::size_t i = 0; i < units.size(); ++i)
        results[i].mac = units[i];

    // Guards finished, released and the workers' writes to results. running and failures need no
    // lock, as only the calling thread touches them.
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<int> finished; // ended units not yet handed to ended()
    int running = 0;
    int failures = 0;
    bool released = false; // the canary's transfer is under way
    std::vector<std::unique_ptr<QThread>> workers;

    const auto start = [&](int index, bool canary) {
        std::shared_ptr<DeviceOperation> operation = make(index);
        results[std::size_t(index)].outcome = Outcome::Failed; // until it reports otherwise
        ++running;
        workers.emplace_back(QThread::create([&, index, operation, canary] {
            Releaser releaser(canary ? std::function<void()>([&] {
                const std::lock_guard<std::mutex> lock(mutex);
                released = true;
                changed.notify_all();
            })
                                     : std::function<void()>());
            const int result = operation ? operation->run(context, releaser) : RESULT_FAILED;
            const std::lock_guard<std::mutex> lock(mutex);
            results[std::size_t(index)].result = result;
            results[std::size_t(index)].outcome =
                result == RESULT_OK ? Outcome::Ok : Outcome::Failed;
            finished.push_back(index);
            changed.notify_all();
        }));
        workers.back()->start();
    };
    // Waits for one unit to end and takes its result; false when none runs.
    const auto collect = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (running == 0 && finished.empty())
            return false;
        changed.wait(lock, [&] { return !finished.empty(); });
        const int index = finished.front();
        finished.pop_front();
        --running;
        // Copied so that ended() runs without the lock and a slow callback does not hold up
        // workers that are finishing.
        const UnitResult result = results[std::size_t(index)];
        lock.unlock();
        if (result.outcome != Outcome::Ok)
            ++failures;
        if (ended)
            ended(index, result);
        return true;
    };

    const int count = int(units.size());
    int next = 0;
    if (next < count) {
        start(next++, true); // the canary, alone
        bool releasedEarly = false;
        if (m_options.releaseOnProgress) {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return released || !finished.empty(); });
            // If the canary has already ended, its result is collected before the rest start: with
            // maxFailures 1, a failed canary leaves the other units NotStarted.
            releasedEarly = finished.empty();
        }
        if (!releasedEarly)
            collect();
    }
    // A canary released early still takes a slot: with parallel 8, up to seven more start before
    // the next collect().
    while (next < count && failures < m_options.maxFailures && !context.abortRequested()) {
        if (running < m_options.parallel) {
            start(next++, false);
            continue;
        }
        collect();
    }
    while (collect()) {
    }
    // A worker queues its index before its thread has exited, and it holds references to the
    // locals here, so they must outlive it.
    for (const auto &worker : workers)
        worker->wait();
    return results;
}
