#pragma once

#include <QList>

// The wait cursor and the fixed holds after device operations. A hold shows the wait
// cursor and blocks the UI thread for the given time, so the window reacts to nothing
// (input made meanwhile is handled afterwards) until it is over.
//
// Tests switch on recording: holds are recorded instead of waited for.
class WaitService
{
public:
    static constexpr int HOLD_AFTER_SUCCESS_MS = 500;
    static constexpr int HOLD_AFTER_FAILURE_MS = 1000;
    static constexpr int HOLD_AFTER_FACTORY_RESET_MS = 5000;

    static void hold(int msec);

    // Nested begin/end pairs; the cursor returns with the last end.
    static void beginWaitCursor();
    static void endWaitCursor();
    static bool isWaitCursorShown();

    // Test hooks.
    static void setRecording(bool recording);
    static bool isRecording();
    static QList<int> takeHolds();

    // Shows the wait cursor for the life of the object.
    class Scope
    {
    public:
        Scope() { beginWaitCursor(); }
        ~Scope() { endWaitCursor(); }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;
    };
};
