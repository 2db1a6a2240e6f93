/*
 * Switches the output streams to untranslated bytes and turns a posted WM_CLOSE into a callback
 * through a native event filter. The filter hangs on the application object, so onCloseRequest()
 * needs an existing QCoreApplication.
 */
#include "HostConsole.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {
// QProcess::terminate() posts WM_CLOSE to the main thread of a program without windows.
class CloseFilter : public QAbstractNativeEventFilter
{
public:
    explicit CloseFilter(std::function<void()> onClose) : m_onClose(std::move(onClose)) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        // A message posted to a thread has no window handle; a WM_CLOSE for a window passes
        // through.
        if (msg->hwnd != nullptr || msg->message != WM_CLOSE)
            return false;
        m_onClose();
        return true;
    }

private:
    std::function<void()> m_onClose;
};
} // namespace

void HostConsole::useBinaryOutput()
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void HostConsole::onCloseRequest(std::function<void()> onClose)
{
    // Holds the one installed filter, so a later call replaces the earlier callback instead of
    // adding a second.
    static CloseFilter *filter = nullptr;
    if (filter) {
        QCoreApplication::instance()->removeNativeEventFilter(filter);
        delete filter;
    }
    filter = new CloseFilter(std::move(onClose));
    QCoreApplication::instance()->installNativeEventFilter(filter);
}
