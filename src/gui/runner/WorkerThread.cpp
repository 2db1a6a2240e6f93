/*
 * Owns one std::thread and turns a failed start into a false result. The starter that tests can
 * replace is shared by all WorkerThread objects.
 */
#include "WorkerThread.h"

#include <system_error>

namespace {
WorkerThread::Starter &starter()
{
    static WorkerThread::Starter current;
    return current;
}
} // namespace

WorkerThread::~WorkerThread()
{
    join();
}

bool WorkerThread::start(std::function<void()> body)
{
    // Assigning to a std::thread that is still joinable ends the program, so join() has to come
    // before another start.
    if (m_thread.joinable())
        return false;
    try {
        m_thread = starter() ? starter()(std::move(body)) : std::thread(std::move(body));
    } catch (const std::system_error &) {
        return false;
    }
    return m_thread.joinable();
}

void WorkerThread::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void WorkerThread::setStarter(Starter starter)
{
    ::starter() = std::move(starter);
}
