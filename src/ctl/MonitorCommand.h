#pragma once

#include "CtlUnitCommand.h"

// nq48ctl monitor: prints the unit's serial line states until Ctrl+C.
class MonitorCommand final : public CtlUnitCommand
{
public:
    MonitorCommand();

protected:
    int runOnUnit(CtlSession &session, DeviceEntry &entry, const QStringList &arguments) override;

private:
    // One line per report until stopped; returns the result code.
    static int watchPins(CtlSession &session, DeviceEntry &entry);
};
