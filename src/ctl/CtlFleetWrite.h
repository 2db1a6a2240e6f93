#pragma once

#include "CtlSession.h"

#include <QJsonObject>
#include <QString>
#include <functional>

class FleetPlan;

// A settings change on many units from the command line: the plan is made on the units
// that answered, shown (--dry-run) or sent, read back and reported unit by unit, each
// write journaled.
class CtlFleetWrite final
{
public:
    // Makes the plan's after-blocks; an error text refuses the whole run (exit 2).
    using Build = std::function<QString(FleetPlan &plan)>;

    // operation names the journal's entries ("set", "template", "addresses",
    // "replace"); details go into each of them. Returns the exit status.
    static int run(CtlSession &session, const CtlSession::Units &units, const QString &operation,
                   const Build &build, const QJsonObject &details = {});
};
