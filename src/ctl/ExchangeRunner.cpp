#include "ExchangeRunner.h"

#include "core/protocol/Operations.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <memory>

ExchangeRunner::ExchangeRunner(QObject *parent) : QObject(parent) {}

void ExchangeRunner::setMessageHandler(std::function<void(const WindowMessage &)> handler)
{
    m_handler = std::move(handler);
}

int ExchangeRunner::run(const std::function<int(QObject *window)> &exchange)
{
    int result = 0;
    std::unique_ptr<QThread> worker(QThread::create([&] { result = exchange(this); }));
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    worker->wait();
    // Messages posted just before the end still count.
    QCoreApplication::sendPostedEvents(this);
    return result;
}

bool ExchangeRunner::event(QEvent *event)
{
    if (event->type() == WM_FIRMWARE_PROGRESS || event->type() == WM_PIN_STATE) {
        if (m_handler)
            m_handler(*static_cast<WindowMessage *>(event));
        return true;
    }
    return QObject::event(event);
}
