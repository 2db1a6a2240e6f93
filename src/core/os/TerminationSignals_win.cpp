/*
 * Turns console control events into a flag set to 1 and a callback queued to a context object,
 * because Windows runs the handler on a thread of its own.
 */
#include "TerminationSignals.h"

#include <QMetaObject>
#include <QPointer>

#include <windows.h>

namespace {
std::atomic<int> *signalFlag = nullptr;
QPointer<QObject> signalContext;
std::function<void()> signalCallback;

BOOL WINAPI onConsoleControl(DWORD type)
{
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && type != CTRL_CLOSE_EVENT)
        return FALSE;
    if (signalFlag)
        signalFlag->store(1);
    if (signalContext && signalCallback)
        QMetaObject::invokeMethod(signalContext.data(), signalCallback, Qt::QueuedConnection);
    // TRUE keeps Ctrl+C and Ctrl+Break from reaching the default handler, which would end the
    // process.
    return TRUE;
}
} // namespace

bool TerminationSignals::install(std::atomic<int> *flag, QObject *context,
                                 std::function<void()> onSignal)
{
    signalFlag = flag;
    signalContext = context;
    signalCallback = std::move(onSignal);
    return SetConsoleCtrlHandler(onConsoleControl, TRUE) != 0;
}
