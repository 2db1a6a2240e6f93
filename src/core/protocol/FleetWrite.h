#pragma once

#include "FleetPlan.h"
#include "FleetRun.h"
#include "SearchOperation.h"

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class ExchangeContext;

// Sends a plan: the first unit alone, then the rest with a bounded number at a time (as
// FleetRun does), then reads each written unit back by a search for its MAC and compares
// what it holds with what was meant. A unit the plan leaves as it is is not written.
class FleetWrite final
{
public:
    enum class State {
        Ok,         // written and read back as meant
        Unchanged,  // held the settings already; nothing sent
        Failed,     // the write failed, or the read back differs or did not come
        NotStarted, // the failure threshold was reached, or the run was stopped
    };

    struct Result
    {
        State state = State::NotStarted;
        // The write's result code; after a confirmed write RESULT_NO_REPLY for a read back
        // that did not come, RESULT_FAILED for one that differs, RESULT_ABORTED for one
        // not made as the run was stopped.
        int result = 0;
        bool written = false;                // the unit confirmed the write
        QStringList notKept;                 // fields the read back holds otherwise than meant
        std::optional<DeviceEntry> readBack; // the unit as read back
    };

    struct Options
    {
        FleetRun::Options run;
        SearchOptions search; // the reach of the read-back search
        // The search password the read back uses when the plan does not change it (the
        // plan's own after a change).
        QByteArray searchPassword;
        bool verify = true;
        // The unit's moment to take its new settings before it is read back.
        int afterWriteMsec = 1500;
    };

    // Each called on the calling thread: after a unit's write, and after its read back.
    struct Callbacks
    {
        std::function<void(int index, const Result &)> written;
        std::function<void(int index, const Result &)> verified;
    };

    explicit FleetWrite(Options options) : m_options(std::move(options)) {}

    // Blocks until every started unit has been written and read back; one result per unit
    // of the plan, in its order. A plan with errors sends nothing (all NotStarted). The
    // context's device table is as it was afterwards, with the units read back in it
    // updated.
    std::vector<Result> run(ExchangeContext &context, const FleetPlan &plan,
                            const Callbacks &callbacks = {});

    // A search for one unit by its MAC (also at address, when not zero, for a unit beyond
    // a router); the device table is left as it was. nullopt when it did not answer.
    static std::optional<DeviceEntry> readBack(ExchangeContext &context, const MacAddress &mac,
                                               const QByteArray &password,
                                               const SearchOptions &options,
                                               Ipv4Address address = {});

private:
    Options m_options;
};
