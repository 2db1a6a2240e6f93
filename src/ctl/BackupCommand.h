#pragma once

#include "CtlUnitCommand.h"

// nq48ctl backup FILE: saves the unit's settings as JSON; on many units (--all, --units)
// FILE is a folder that gets one file per MAC.
class BackupCommand final : public CtlUnitCommand
{
public:
    BackupCommand();

    QList<QCommandLineOption> options() const override;

protected:
    int runOnUnit(CtlSession &session, DeviceEntry &entry, const QStringList &arguments) override;
    int runOnUnits(CtlSession &session, const QStringList &arguments) override;

private:
    QCommandLineOption m_includeSecretsOption;
};
