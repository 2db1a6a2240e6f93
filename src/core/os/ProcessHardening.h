#pragma once

// Steps that keep secrets held in memory (the search password) out of reach once the
// process has started.
class ProcessHardening final
{
public:
    // No core file, and no dumping or attaching by other processes of the same user.
    // Called first thing in main(); true when every step took.
    static bool disableCoreDumps();
};
