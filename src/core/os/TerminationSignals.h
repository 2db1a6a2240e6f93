#pragma once

#include <QObject>
#include <atomic>
#include <functional>

// Ctrl+C and termination requests for the command-line programs. The flag (if any)
// is set to 1 from inside the signal handler, so a blocking exchange that tests it
// stops; the callback (if any) runs later on the event loop of context.
class TerminationSignals
{
public:
    static bool install(std::atomic<int> *flag, QObject *context, std::function<void()> onSignal);
};
