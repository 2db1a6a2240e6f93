#pragma once

#include "CtlCommand.h"

#include <optional>

struct DeviceEntry;

// A command on one unit: checks its input, searches, picks the unit named by --mac (or
// the only one that answers), then works on it.
class CtlUnitCommand : public CtlCommand
{
public:
    int run(CtlSession &session, const QStringList &arguments) final;

protected:
    using CtlCommand::CtlCommand;

    // What can be checked before anything is sent; an exit status ends the command
    // there, without a search.
    virtual std::optional<int> prepare(CtlSession &session, const QStringList &arguments);
    virtual int runOnUnit(CtlSession &session, DeviceEntry &entry,
                          const QStringList &arguments) = 0;
    // The command on several units (--all, --units, --mac more than once); by default
    // refused, for commands that work on one unit only.
    virtual int runOnUnits(CtlSession &session, const QStringList &arguments);
};
