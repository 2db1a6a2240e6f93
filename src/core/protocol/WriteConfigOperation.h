#pragma once

#include "UnitOperation.h"

// The configuration write: "SETS" with the unit's edited block, first to its address
// and later by broadcast, until the unit confirms with "SETI". On confirmation the
// operation's copy of the unit holds the block as now in force.
class WriteConfigOperation final : public UnitOperation
{
public:
    // The window paces its writes: the unit gets a moment before, and one after to take
    // the new settings.
    static constexpr int BeforeWriteMsec = 500;
    static constexpr int AfterWriteMsec = 1500;

    WriteConfigOperation();
    explicit WriteConfigOperation(const DeviceEntry &unit);

    int exchange(ExchangeContext &context, OperationObserver &observer) override;
};
