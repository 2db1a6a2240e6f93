/*
 * Carries out one planned change on several units for the commands that write to a fleet. The
 * caller's build function fills a plan made from the units that answered, and the plan is then
 * checked for address conflicts. A dry run or a refused plan is only reported; otherwise
 * FleetWrite sends it, and a callback journals the writes as they are done. The report follows the
 * order in which the units were chosen, including those that did not answer, and the exit status
 * comes from the first failure in that order.
 */
#include "CtlFleetWrite.h"

#include "CtlUnitReport.h"

#include "core/protocol/ExchangeContext.h"
#include "core/protocol/FleetPlan.h"
#include "core/protocol/FleetWrite.h"
#include "core/protocol/ResultCodes.h"
#include "core/settings/ToolSettings.h"

#include <QJsonArray>

#include <cstdio>

namespace {

QString changesDetail(const QJsonArray &changes)
{
    return Journal::changesText(changes).join(QStringLiteral(", "));
}

} // namespace

int CtlFleetWrite::run(CtlSession &session, const CtlSession::Units &units,
                       const QString &operation, const Build &build, const QJsonObject &details)
{
    ExchangeContext &context = session.context();
    // Holds the answering units without gaps, so its indexes, and those of the plan, differ from
    // those of units.macs as soon as one unit is silent.
    std::vector<DeviceEntry> found;
    for (const auto &entry : units.entries) {
        if (entry)
            found.push_back(*entry);
    }
    FleetPlan plan(found);
    // A text from build() refuses the whole command before anything is reported. Refusals of
    // single units are kept in the plan and show up through hasErrors().
    if (const QString error = build(plan); !error.isEmpty())
        return CtlSession::badArguments(error);
    // An address the plan hands out must not be one another unit of the search keeps.
    plan.checkAddresses(std::vector<DeviceEntry>(
        context.DeviceTable.begin(), context.DeviceTable.begin() + context.DeviceCount));

    CtlUnitReport report(session.json());
    const bool dryRun = session.dryRun();
    const bool refused = plan.hasErrors();
    const auto absent = [&](const MacAddress &mac) {
        // A silent unit counts as failed only when writes really take place; a dry run lists it as
        // absent and can still end with 0.
        report.add(mac, dryRun || refused ? QStringLiteral("absent") : QStringLiteral("failed"),
                   RESULT_NO_REPLY, QStringLiteral("did not answer the search"));
    };

    if (dryRun || refused) {
        std::size_t next = 0;
        for (std::size_t i = 0; i < units.macs.size(); ++i) {
            if (!units.entries[i]) {
                absent(units.macs[i]);
                continue;
            }
            // next moves only for units that answered. With A, B and C chosen and B silent, A
            // takes plan unit 0 and C takes plan unit 1, although C is at index 2 in macs.
            const FleetPlan::Unit &unit = plan.units()[next++];
            if (!unit.error.isEmpty())
                report.add(units.macs[i], QStringLiteral("refused"), 0, unit.error);
            else if (unit.changesNothing())
                report.add(units.macs[i], QStringLiteral("unchanged"), 0, QString());
            else
                report.add(units.macs[i], QStringLiteral("planned"), 0,
                           changesDetail(unit.changes()),
                           QJsonObject{{QStringLiteral("changes"), unit.changes()}});
        }
        report.finish(dryRun);
        if (refused) {
            CtlSession::printError(
                QStringLiteral("%1: nothing sent, the plan is refused for some units")
                    .arg(operation));
            // One refused unit holds back the others too, even those listed as planned. A dry run
            // with a refusal also ends here and not with 0.
            return CtlSession::ExitBadArguments;
        }
        return 0;
    }

    // The broadcast switch is read again before the writes, as the tool does.
    context.settings.USE_BC_CFG = SettingKey::USE_BC_CFG.read() != 0 ? 1 : 0;
    FleetWrite::Options options;
    options.run = {session.parallel(), session.maxFailures(), false};
    options.search = session.searchOptions();
    options.searchPassword = session.lastPassword();
    FleetWrite fleet(options);
    // Counts the units in the plan, so it can be lower than the number chosen. Progress goes to
    // standard error to stay out of standard output.
    std::fprintf(stderr, "nq48ctl: %s on %d units, %d at a time after the first\n",
                 qPrintable(operation), int(plan.units().size()), session.parallel());
    FleetWrite::Callbacks callbacks;
    // The index counts in plan.units(), not in units.macs. The lambda holds references to locals
    // and parameters of this function, which is sound because fleet.run() is called within it.
    callbacks.written = [&](int index, const FleetWrite::Result &result) {
        const FleetPlan::Unit &unit = plan.units()[std::size_t(index)];
        Journal::Record record = CtlSession::journalRecord(operation, unit.entry, result.result);
        record.changes = unit.changes();
        record.details = details;
        session.journal(record);
        std::fprintf(stderr, "nq48ctl: %s %s\n", qPrintable(unit.entry.macAddress.toString()),
                     result.written ? "written" : "failed");
    };
    const std::vector<FleetWrite::Result> results = fleet.run(context, plan, callbacks);

    int failed = 0;
    int firstFailure = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < units.macs.size(); ++i) {
        const MacAddress &mac = units.macs[i];
        if (!units.entries[i]) {
            absent(mac);
            firstFailure = firstFailure ? firstFailure : RESULT_NO_REPLY;
            ++failed;
            continue;
        }
        const FleetPlan::Unit &unit = plan.units()[next];
        // results runs parallel to plan.units(), so both are read at the same next, which must
        // advance exactly once for each unit that answered.
        const FleetWrite::Result &result = results[next++];
        switch (result.state) {
        case FleetWrite::State::Ok:
            report.add(mac, QStringLiteral("ok"), 0, changesDetail(unit.changes()),
                       QJsonObject{{QStringLiteral("changes"), unit.changes()}});
            break;
        case FleetWrite::State::Unchanged:
            report.add(mac, QStringLiteral("unchanged"), 0, QString());
            break;
        case FleetWrite::State::NotStarted:
            // Not counted in failed, so units left out after a stop do not raise the number in the
            // closing message.
            report.add(mac, QStringLiteral("not-started"), 0, QString());
            break;
        case FleetWrite::State::Failed: {
            QString detail;
            // The order of these tests matters: each one assumes that those before it did not
            // apply. Only a unit that was written and read back reaches the last branch, where
            // notKept names the fields that differ.
            if (!result.written)
                detail = CtlSession::resultText(result.result);
            else if (result.result == RESULT_ABORTED)
                detail = QStringLiteral("written, but stopped before the read back");
            else if (!result.readBack)
                detail = QStringLiteral("written, but did not answer the search after it");
            else
                detail = QStringLiteral("written, but did not keep %1")
                             .arg(result.notKept.join(QStringLiteral(", ")));
            report.add(mac, QStringLiteral("failed"), result.result, detail);
            firstFailure = firstFailure ? firstFailure : result.result;
            ++failed;
            break;
        }
        }
    }
    report.finish(false);
    if (failed > 0) {
        CtlSession::printError(QStringLiteral("%1: %2 of %3 units failed")
                                   .arg(operation)
                                   .arg(failed)
                                   .arg(units.macs.size()));
        // A unit that was written but did not keep its values may carry result 0, which leaves
        // firstFailure at 0; RESULT_FAILED then stands in so that the failure still shows in the
        // exit status.
        return CtlSession::exitStatus(firstFailure ? firstFailure : RESULT_FAILED);
    }
    return 0;
}
