/*
 * Writes the units a fleet plan changes, then checks each confirmed write against the unit's
 * answer to a fresh search. run() hands the changing units to FleetRun, whose callbacks fill the
 * results by plan index; the read back starts only when that call has returned, one unit after
 * another. readBack() uses the context's device table for its search and then restores it, so
 * run() updates the table itself with what came back.
 */
#include "FleetWrite.h"

#include "ExchangeContext.h"
#include "Journal.h"
#include "OperationObserver.h"
#include "ResultCodes.h"
#include "WriteConfigOperation.h"

#include <QJsonObject>

std::vector<FleetWrite::Result> FleetWrite::run(ExchangeContext &context, const FleetPlan &plan,
                                                const Callbacks &callbacks)
{
    const std::vector<FleetPlan::Unit> &units = plan.units();
    // Sized before the check for errors, so a refused plan still gives one result per unit, each
    // with the default NotStarted.
    std::vector<Result> results(units.size());
    if (plan.hasErrors())
        return results;

    // Maps FleetRun's index, which counts only the units to write, to the index in the plan; it
    // must grow in step with macs. With three units of which the middle one changes nothing it
    // holds 0 and 2, so FleetRun's index 1 is plan unit 2.
    std::vector<int> toWrite;
    std::vector<MacAddress> macs;
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i].changesNothing()) {
            results[i].state = State::Unchanged;
            continue;
        }
        toWrite.push_back(int(i));
        macs.push_back(units[i].entry.macAddress);
    }

    FleetRun fleet(m_options.run);
    fleet.run(
        context, macs,
        [&](int index) -> std::unique_ptr<DeviceOperation> {
            const FleetPlan::Unit &unit = units[std::size_t(toWrite[std::size_t(index)])];
            // A copy takes the new block; the plan's own entry keeps the old one, which the read
            // back needs to tell whether the search password changed.
            DeviceEntry entry = unit.entry;
            entry.block = unit.after;
            auto write = std::make_unique<WriteConfigOperation>(entry);
            write->setPauses(0, m_options.afterWriteMsec);
            return write;
        },
        [&](int index, const FleetRun::UnitResult &ran) {
            Result &result = results[std::size_t(toWrite[std::size_t(index)])];
            result.result = ran.result;
            result.written = ran.outcome == FleetRun::Outcome::Ok;
            result.state = result.written ? State::Ok : State::Failed;
            if (callbacks.written)
                callbacks.written(toWrite[std::size_t(index)], result);
        });

    for (const int index : toWrite) {
        Result &result = results[std::size_t(index)];
        if (!result.written || !m_options.verify)
            continue;
        // Asked again for each unit, so a stop during the read backs marks the rest without
        // searching; verified is not called for those.
        if (context.abortRequested()) {
            // Written, but whether it holds what was meant is not known.
            result.state = State::Failed;
            result.result = RESULT_ABORTED;
            continue;
        }
        const FleetPlan::Unit &unit = units[std::size_t(index)];
        // A changed search password is the one the unit now asks for.
        const QString before = unit.entry.block.readText(DeviceInfoBlock::searchPassword);
        const QString after = unit.after.readText(DeviceInfoBlock::searchPassword);
        const QByteArray password = before == after ? m_options.searchPassword : after.toLatin1();
        Ipv4Address address;
        // The address after the write, since the unit may have moved to a new one with it.
        if (unit.entry.reachedByUnicast)
            address = unit.after.addressValue(DeviceInfoBlock::ipAddress);
        result.readBack =
            readBack(context, unit.entry.macAddress, password, m_options.search, address);
        if (!result.readBack) {
            result.state = State::Failed;
            result.result = RESULT_NO_REPLY;
        } else {
            // The block held goes in as before and the block meant as after, so each change listed
            // is a field that was not kept.
            for (const auto &change : Journal::changes(result.readBack->block, unit.after))
                result.notKept << change.toObject().value(QStringLiteral("field")).toString();
            if (!result.notKept.isEmpty()) {
                result.state = State::Failed;
                result.result = RESULT_FAILED;
            }
            // The table shows the unit as it now is.
            for (int i = 0; i < context.DeviceCount; ++i) {
                DeviceEntry &listed = context.DeviceTable[std::size_t(i)];
                if (listed.macAddress == unit.entry.macAddress)
                    listed = *result.readBack;
            }
        }
        if (callbacks.verified)
            callbacks.verified(index, result);
    }
    return results;
}

std::optional<DeviceEntry> FleetWrite::readBack(ExchangeContext &context, const MacAddress &mac,
                                                const QByteArray &password,
                                                const SearchOptions &options, Ipv4Address address)
{
    SearchOptions reach = options;
    if (address.toUInt32() != 0 && !reach.targets.isSingleAddress(address)) {
        QString text = reach.targets.toText();
        text += QLatin1Char(' ') + address.toString();
        reach.targets = SearchTargets::parse(text, nullptr);
    }
    // The search puts its own rows into the context, so the caller's table and count are kept here
    // and put back together below, whatever the result.
    std::vector<DeviceEntry> table = context.DeviceTable;
    const int count = context.DeviceCount;

    SearchOperation search(password, true, mac, reach);
    OperationObserver quiet;
    const int result = search.run(context, quiet);
    std::optional<DeviceEntry> found;
    // A result of OK is not enough: the first row must also carry the MAC asked for.
    if (result == RESULT_OK && context.DeviceCount > 0 && context.DeviceTable[0].macAddress == mac)
        found = context.DeviceTable[0];

    context.DeviceTable = std::move(table);
    context.DeviceCount = count;
    return found;
}
