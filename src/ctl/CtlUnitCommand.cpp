#include "CtlUnitCommand.h"

#include "CtlSession.h"

int CtlUnitCommand::run(CtlSession &session, const QStringList &arguments)
{
    if (const auto status = prepare(session, arguments))
        return *status;
    if (session.manyUnits())
        return runOnUnits(session, arguments);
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

int CtlUnitCommand::runOnUnits(CtlSession &, const QStringList &)
{
    return CtlSession::badArguments(
        QStringLiteral("%1 works on one unit: --all, --units and several --mac are for "
                       "firmware")
            .arg(name()));
}
