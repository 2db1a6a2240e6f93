#pragma once

#include "CtlUnitCommand.h"

#include "core/net/MacAddress.h"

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

public:
    // The file of the unit's backup in a folder: 00-11-22-33-44-55.json.
    static QString fileName(const MacAddress &mac);

private:
    QCommandLineOption m_includeSecretsOption;
};
