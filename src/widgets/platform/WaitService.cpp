/*
 * Counts nested requests for the wait cursor and blocks the calling thread for a given time, or
 * only notes that time while recording is on. hold() takes the cursor through a Scope, so it nests
 * inside an outer begin/end pair. The counter and the list are plain process-wide statics without
 * a lock, which ties the calls to the UI thread.
 */
#include "WaitService.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace {
int waitDepth = 0;
bool recordingMode = false;
QList<int> recordedHolds;
} // namespace

void WaitService::hold(int msec)
{
    if (recordingMode) {
        recordedHolds.append(msec);
        return;
    }
    // Lives until the function returns, so the cursor goes back only after the sleep.
    const Scope waitCursor;
    // The override cursor only shows once the platform has seen the change.
    QGuiApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (msec > 0)
        QThread::msleep(static_cast<unsigned long>(msec));
}

void WaitService::beginWaitCursor()
{
    if (waitDepth++ == 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void WaitService::endWaitCursor()
{
    if (waitDepth == 0)
        return;
    if (--waitDepth == 0)
        QGuiApplication::restoreOverrideCursor();
}

bool WaitService::isWaitCursorShown()
{
    return waitDepth > 0;
}

void WaitService::setRecording(bool recording)
{
    recordingMode = recording;
    // Cleared when switching off as well as on, so takeHolds() has to run before recording ends.
    recordedHolds.clear();
}

bool WaitService::isRecording()
{
    return recordingMode;
}

QList<int> WaitService::takeHolds()
{
    return std::exchange(recordedHolds, {});
}
