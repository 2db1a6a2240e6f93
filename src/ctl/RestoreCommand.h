#pragma once

#include "CtlUnitCommand.h"

#include <QJsonObject>

// nq48ctl restore FILE: checks every setting of a backup, then writes them to the unit.
class RestoreCommand final : public CtlUnitCommand
{
public:
    RestoreCommand();

protected:
    std::optional<int> prepare(CtlSession &session, const QStringList &arguments) override;
    int runOnUnit(CtlSession &session, DeviceEntry &entry, const QStringList &arguments) override;

private:
    QJsonObject m_backup;
};
