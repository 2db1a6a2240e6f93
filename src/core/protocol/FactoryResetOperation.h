#pragma once

#include "UnitOperation.h"
#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"

// The factory reset: "REST" with the target's MAC address, to the unit's address or by
// broadcast, from each usable PC address (or the one the context selects) until the
// unit confirms with "REOK". It needs no unit: without one it goes by broadcast.
class FactoryResetOperation final : public UnitOperation
{
public:
    // unit (optional): the listed unit with that MAC address, reached by its own address
    // unless broadcast is set.
    FactoryResetOperation(const MacAddress &target, const DeviceEntry *unit, bool broadcast);

    int exchange(ExchangeContext &context, OperationObserver &observer) override;
    // The reset from one PC address (0: any).
    int resetFrom(ExchangeContext &context, Ipv4Address hostAddress);
    // The unit was found by a search target: no broadcast reaches it.
    bool reachesByUnicastOnly() const;

    const MacAddress &target() const { return m_target; }
    bool broadcast() const { return m_broadcast; }

protected:
    bool isComplete() const override { return true; }

private:
    MacAddress m_target;
    bool m_broadcast;
};
