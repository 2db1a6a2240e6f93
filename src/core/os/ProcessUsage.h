#pragma once

#include <QtGlobal>

// What this process has used so far, for the benchmarks.
class ProcessUsage
{
public:
    // User plus system CPU time.
    static qint64 cpuTimeMs();
    // Peak resident memory; 0 when the platform does not tell.
    static qint64 peakMemoryKiB();
};
