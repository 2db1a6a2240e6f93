/*
 * Asks Windows for the process's times and peak working set; either figure is 0 when its call
 * fails.
 */
#include "ProcessUsage.h"

#include <windows.h>
#include <psapi.h>

namespace {
qint64 toMs(const FILETIME &time)
{
    // FILETIME counts units of 100 ns in two 32-bit halves. Joined and divided by 10000 they give
    // milliseconds, so 25000 units become 2.
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return static_cast<qint64>(value.QuadPart / 10000);
}
} // namespace

qint64 ProcessUsage::cpuTimeMs()
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0;
    return toMs(kernel) + toMs(user);
}

qint64 ProcessUsage::peakMemoryKiB()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return static_cast<qint64>(counters.PeakWorkingSetSize / 1024);
}
