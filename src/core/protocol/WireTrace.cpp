/*
 * Keeps the trace hook in one atomic, null until set.
 */
#include "WireTrace.h"

std::atomic<WireTrace::Hook> WireTrace::currentHook{nullptr};

void WireTrace::setHook(Hook hook)
{
    // The atomic store lets other threads load it without a lock.
    currentHook.store(hook);
}
