/*
 * Turns SIGINT and SIGTERM into a flag set to 1 and, when a context and a callback are given, a
 * call of that callback from Qt's event loop. A signal handler is limited to async-signal-safe
 * work, so it stores the flag and writes one byte to a pipe; a socket notifier on the read end
 * then runs the callback as ordinary code.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
std::atomic<int> *signalFlag = nullptr;
int wakePipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    if (signalFlag)
        signalFlag->store(1);
    if (wakePipe[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    }
}
} // namespace

bool TerminationSignals::install(std::atomic<int> *flag, QObject *context,
                                 std::function<void()> onSignal)
{
    signalFlag = flag;
    if (context && onSignal && wakePipe[0] < 0) {
        if (::pipe(wakePipe) != 0)
            return false;
        // Non-blocking at both ends: a full pipe cannot stall the signal handler, and the draining
        // read loop ends once the pipe is empty.
        for (int fd : wakePipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
        auto *notifier = new QSocketNotifier(wakePipe[0], QSocketNotifier::Read, context);
        QObject::connect(notifier, &QSocketNotifier::activated, context,
                         [callback = std::move(onSignal)] {
                             char buffer[16];
                             while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
                             }
                             callback();
                         });
    }
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking wait returns early and the caller sees the flag.
    action.sa_flags = 0;
    return ::sigaction(SIGINT, &action, nullptr) == 0 &&
           ::sigaction(SIGTERM, &action, nullptr) == 0;
}
