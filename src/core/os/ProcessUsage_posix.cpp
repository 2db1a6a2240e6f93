/*
 * Takes both figures from getrusage() for this process alone, without its children.
 */
#include "ProcessUsage.h"

#include <sys/resource.h>

namespace {
rusage selfUsage()
{
    rusage usage = {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage;
}

qint64 toMs(const timeval &time)
{
    // Whole milliseconds, the rest cut off: 1 s and 250999 µs give 1250.
    return qint64(time.tv_sec) * 1000 + qint64(time.tv_usec) / 1000;
}
} // namespace

qint64 ProcessUsage::cpuTimeMs()
{
    const rusage usage = selfUsage();
    return toMs(usage.ru_utime) + toMs(usage.ru_stime);
}

qint64 ProcessUsage::peakMemoryKiB()
{
#ifdef Q_OS_DARWIN
    return qint64(selfUsage().ru_maxrss) / 1024; // bytes there
#else
    // Linux already counts ru_maxrss in KiB.
    return qint64(selfUsage().ru_maxrss);
#endif
}
