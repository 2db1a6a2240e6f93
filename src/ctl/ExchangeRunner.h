#pragma once

#include "core/protocol/WindowMessage.h"

#include <QObject>
#include <functional>

// Runs one blocking exchange on a worker thread, as the tool's progress dialog does,
// while this thread's event loop hands the exchange's posted messages to a handler.
class ExchangeRunner final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExchangeRunner)

public:
    explicit ExchangeRunner(QObject *parent = nullptr);

    void setMessageHandler(std::function<void(const WindowMessage &)> handler);
    // The exchange gets this object as the window to post to; returns its result.
    int run(const std::function<int(QObject *window)> &exchange);

protected:
    bool event(QEvent *event) override;

private:
    std::function<void(const WindowMessage &)> m_handler;
};
