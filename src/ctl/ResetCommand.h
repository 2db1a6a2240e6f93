#pragma once

#include "CtlCommand.h"

#include "core/net/MacAddress.h"

struct DeviceEntry;

// nq48ctl reset MAC: returns a unit to its factory settings without a search first, or,
// with search targets, after a search for it among them. Without MAC, the units chosen.
class ResetCommand final : public CtlCommand
{
public:
    ResetCommand();

    QList<QCommandLineOption> options() const override;
    QString argumentError(const QStringList &arguments) const override;
    int run(CtlSession &session, const QStringList &arguments) override;

private:
    // reset --all, --units or several --mac: one confirmation for all, then one unit at a
    // time, the first alone, no new start once failures reach --max-failures.
    int runOnUnits(CtlSession &session);
    int resetOne(CtlSession &session, const MacAddress &mac);
    // Returns the result code. routed: the unit as a search target found it, reached by its
    // address only; null for the broadcast.
    static int factoryReset(CtlSession &session, const MacAddress &mac, const DeviceEntry *routed);

    QCommandLineOption m_yesOption;
};
