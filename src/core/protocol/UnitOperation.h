#pragma once

#include "DeviceOperation.h"
#include "DeviceTable.h"

#include <optional>

// An operation on one unit found by a search: it works on its own copy of the unit's
// entry, so the table may change while it runs.
class UnitOperation : public DeviceOperation
{
public:
    bool hasUnit() const { return m_unit.has_value(); }
    // The unit as given, or as the exchange left it; an empty entry without one.
    const DeviceEntry &unit() const;

protected:
    UnitOperation() = default;
    explicit UnitOperation(const DeviceEntry &unit) : m_unit(unit) {}
    // Null: no unit.
    explicit UnitOperation(const DeviceEntry *unit)
    {
        if (unit)
            m_unit = *unit;
    }

    // Without a unit run() refuses.
    bool isComplete() const override { return hasUnit(); }
    DeviceEntry *mutableUnit() { return m_unit ? &*m_unit : nullptr; }

private:
    std::optional<DeviceEntry> m_unit;
};
