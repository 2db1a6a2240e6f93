#pragma once

#include <QtGlobal>
#include <functional>
#include <thread>

// The one worker thread of a device operation: a plain thread without an event loop.
// Starting may fail (the system has no thread to give); that is a result, not an
// exception.
class WorkerThread final
{
public:
    // Makes the thread. May throw std::system_error, as std::thread does.
    using Starter = std::function<std::thread(std::function<void()> body)>;

    WorkerThread() = default;
    ~WorkerThread();
    Q_DISABLE_COPY_MOVE(WorkerThread)

    // False when no thread could be made; body then never runs.
    bool start(std::function<void()> body);
    // Started and not yet joined.
    bool isRunning() const { return m_thread.joinable(); }
    // Waits until the body has returned; nothing when not running.
    void join();

    // Tests make starting fail with this. An empty starter restores std::thread. Set it
    // only while no worker starts.
    static void setStarter(Starter starter);

private:
    std::thread m_thread;
};
