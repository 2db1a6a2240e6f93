#pragma once

#include <QTime>
#include <QtGlobal>

// What a running device operation reports. The operation calls it on its own thread;
// an observer that drives a window hands each report over to the window's thread.
// Every report is optional, so this plain observer hears nothing.
class OperationObserver
{
public:
    OperationObserver() = default;
    virtual ~OperationObserver() = default;
    Q_DISABLE_COPY_MOVE(OperationObserver)

    // A firmware transfer: bytes handed to the device so far, of total.
    virtual void progress(qint32 sent, qint32 total)
    {
        Q_UNUSED(sent)
        Q_UNUSED(total)
    }
    // A pin monitor: the device's four state bytes (CTS in the low byte, then DSR, RI,
    // DCD) and the time of day they came.
    virtual void pinState(quint32 pins, const QTime &at)
    {
        Q_UNUSED(pins)
        Q_UNUSED(at)
    }
    // The last report of DeviceOperation::run(): its result code.
    virtual void finished(int result) { Q_UNUSED(result) }
};
