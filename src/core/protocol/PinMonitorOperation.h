#pragma once

#include "UnitOperation.h"

// The pin monitor: listens on PC port 5003 of the unit's PC address for "SCPS" pin
// state reports and hands those of the unit (its address or the sender of its search
// answer) to the observer, until the context's AbortFlag asks it to stop. Its own end
// is RESULT_FAILED: a monitor only ever ends by being stopped or broken.
class PinMonitorOperation final : public UnitOperation
{
public:
    // The window gives the port a moment after the monitor before its next step.
    static constexpr int AfterMonitorMsec = 500;

    PinMonitorOperation();
    explicit PinMonitorOperation(const DeviceEntry &unit);

    int exchange(ExchangeContext &context, OperationObserver &observer) override;
};
