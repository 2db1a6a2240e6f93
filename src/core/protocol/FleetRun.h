#pragma once

#include "DeviceOperation.h"
#include "core/net/MacAddress.h"

#include <functional>
#include <memory>
#include <vector>

class ExchangeContext;

// One operation on each of many units: the first unit alone (the canary), then the rest
// with a bounded number at a time; no unit is started once as many as maxFailures have
// failed. The context's AbortFlag stops every unit.
class FleetRun final
{
public:
    static constexpr int DefaultParallel = 8;

    struct Options
    {
        int parallel = DefaultParallel; // units at a time after the canary, 1 or more
        int maxFailures = 1;            // failures that stop new starts, 1 or more
        // The others start once the canary reports progress (a transfer under way: its
        // announcement taken, its stream accepted), not only once it has ended.
        bool releaseOnProgress = false;
    };

    enum class Outcome { NotStarted, Ok, Failed };

    struct UnitResult
    {
        MacAddress mac;
        Outcome outcome = Outcome::NotStarted;
        int result = 0; // the operation's result code, once it ran
    };

    // Makes the operation of the unit at index; its observer reports nothing.
    using Factory = std::function<std::unique_ptr<DeviceOperation>(int index)>;
    // Called on the calling thread as each unit ends (index, result).
    using Ended = std::function<void(int index, const UnitResult &result)>;

    explicit FleetRun(Options options);

    // Blocks until every started unit has ended; a result per unit, in the order given.
    std::vector<UnitResult> run(ExchangeContext &context, const std::vector<MacAddress> &units,
                                const Factory &make, const Ended &ended = {});

private:
    Options m_options;
};
