/*
 * Prints the settings block of the unit that CtlUnitCommand found, writes nothing to it and ends
 * with 0.
 */
#include "ShowCommand.h"

#include "CtlSession.h"

ShowCommand::ShowCommand()
    : CtlUnitCommand(QStringLiteral("show"), QString(),
                     QStringLiteral("the unit's settings as JSON (passwords only as set or not)"))
{}

int ShowCommand::runOnUnit(CtlSession &, DeviceEntry &entry, const QStringList &)
{
    CtlSession::printUnit(entry.block);
    return 0;
}
