/*
 * Runs a one-unit command as prepare, findDevice, then runOnUnit; a status from prepare or a null
 * entry ends it before the later steps.
 */
#include "CtlUnitCommand.h"

#include "CtlSession.h"

int CtlUnitCommand::run(CtlSession &session, const QStringList &arguments)
{
    if (const auto status = prepare(session, arguments))
        return *status;
    int status = 0;
    DeviceEntry *entry = session.findDevice(status);
    if (!entry)
        return status;
    return runOnUnit(session, *entry, arguments);
}

std::optional<int> CtlUnitCommand::prepare(CtlSession &, const QStringList &)
{
    return std::nullopt;
}
