#pragma once

#include "core/protocol/OperationObserver.h"

#include <QObject>

class DeviceOperation;
class ExchangeContext;

// Runs one device operation on a worker thread, as the tool's progress dialog does, while
// this thread's event loop hands the operation's reports to an observer on this thread.
class ExchangeRunner final : public QObject, private OperationObserver
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ExchangeRunner)

public:
    explicit ExchangeRunner(QObject *parent = nullptr);

    // Runs the operation without the window's pauses; observer (optional) hears its
    // progress and pin states. Returns the result code.
    int run(ExchangeContext &context, DeviceOperation &operation,
            OperationObserver *observer = nullptr);

private:
    void progress(qint32 sent, qint32 total) override;
    void pinState(quint32 pins, const QTime &at) override;

    OperationObserver *m_observer = nullptr;
};
