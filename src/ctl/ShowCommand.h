#pragma once

#include "CtlUnitCommand.h"

// nq48ctl show: the unit's settings as JSON.
class ShowCommand final : public CtlUnitCommand
{
public:
    ShowCommand();

protected:
    int runOnUnit(CtlSession &session, DeviceEntry &entry, const QStringList &arguments) override;
};
