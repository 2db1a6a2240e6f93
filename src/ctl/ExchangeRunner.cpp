/*
 * Runs a DeviceOperation on a worker thread while a local event loop keeps the calling thread
 * serving events. The operation reports from the worker, and progress and pinState queue those
 * reports to the runner's own thread, so m_observer is read and called there.
 */
#include "ExchangeRunner.h"

#include "core/protocol/DeviceOperation.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <memory>

ExchangeRunner::ExchangeRunner(QObject *parent) : QObject(parent) {}

int ExchangeRunner::run(ExchangeContext &context, DeviceOperation &operation,
                        OperationObserver *observer)
{
    m_observer = observer;
    operation.setPauses(0, 0);
    int result = 0;
    std::unique_ptr<QThread> worker(
        QThread::create([&] { result = operation.run(context, *this); }));
    // Loop and connection exist before start(), so a worker that finishes at once still has its
    // quit queued for exec().
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    // Reports queued just before the end still count.
    QCoreApplication::sendPostedEvents(this);
    // Cleared only after the queued reports are delivered; the caller's observer may be gone once
    // run returns.
    m_observer = nullptr;
    return result;
}

void ExchangeRunner::progress(qint32 sent, qint32 total)
{
    QMetaObject::invokeMethod(
        this,
        [this, sent, total] {
            if (m_observer)
                m_observer->progress(sent, total);
        },
        Qt::QueuedConnection);
}

void ExchangeRunner::pinState(quint32 pins, const QTime &at)
{
    QMetaObject::invokeMethod(
        this,
        [this, pins, at] {
            if (m_observer)
                m_observer->pinState(pins, at);
        },
        Qt::QueuedConnection);
}
