#pragma once

#include "CtlUnitCommand.h"

#include <QByteArray>
#include <utility>

// nq48ctl set FIELD=VALUE...: changes settings and writes the block to the unit.
class SetCommand final : public CtlUnitCommand
{
public:
    SetCommand();

    QString argumentError(const QStringList &arguments) const override;

protected:
    std::optional<int> prepare(CtlSession &session, const QStringList &arguments) override;
    int runOnUnit(CtlSession &session, DeviceEntry &entry, const QStringList &arguments) override;
    int runOnUnits(CtlSession &session, const QStringList &arguments) override;

private:
    QList<std::pair<QString, QByteArray>> m_values;
};
