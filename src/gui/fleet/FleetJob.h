#pragma once

#include "core/protocol/DeviceOperation.h"

#include <functional>

// An operation on many units as one operation of the progress dialog: its body runs on
// the dialog's worker (a fleet run or write blocks until its units are done) and tells
// how many units are done, which the dialog shows as a transfer's count.
class FleetJob final : public DeviceOperation
{
public:
    // done(n): n of the units are done.
    using Body = std::function<int(ExchangeContext &context, const std::function<void(int)> &done)>;

    FleetJob(int units, Body body) : m_units(units), m_body(std::move(body)) {}

    int exchange(ExchangeContext &context, OperationObserver &observer) override;

private:
    int m_units;
    Body m_body;
};
