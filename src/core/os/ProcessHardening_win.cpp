#include "ProcessHardening.h"

// Windows writes no crash dump of a process unless Windows Error Reporting's LocalDumps
// are set up by an administrator or a debugger is attached; the defaults are kept.
bool ProcessHardening::disableCoreDumps()
{
    return true;
}
