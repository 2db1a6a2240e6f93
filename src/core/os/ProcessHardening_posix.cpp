#include "ProcessHardening.h"

#include <sys/resource.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

bool ProcessHardening::disableCoreDumps()
{
    // Hard limit too, so that nothing later in the process can raise it again.
    const struct rlimit none = {0, 0};
    bool done = ::setrlimit(RLIMIT_CORE, &none) == 0;
#if defined(__linux__)
    // A core pipe handler (systemd-coredump, apport) ignores RLIMIT_CORE; not being
    // dumpable stops it as well.
    done = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && done;
#endif
    return done;
}
