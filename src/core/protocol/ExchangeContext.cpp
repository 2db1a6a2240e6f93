/*
 * Sets up a context with the real timing and the system's host interfaces, lets callers replace
 * either, and empties its device table.
 */
#include "ExchangeContext.h"

#include "ExchangeTiming.h"
#include "HostInterfaces.h"

ExchangeContext::ExchangeContext()
    : m_timing(&ExchangeTiming::real()), m_hostInterfaces(&HostInterfaceSource::system())
{}

void ExchangeContext::ReleaseDeviceTable()
{
    for (DeviceEntry &entry : DeviceTable) {
        if (!entry.block.isNull() && entry.blockLength() > 0)
            entry.clear();
    }
    DeviceCount = 0;
}

ExchangeTiming &ExchangeContext::timing() const
{
    return *m_timing;
}

void ExchangeContext::setTiming(ExchangeTiming *timing)
{
    // The pointer is kept and not owned, so a replacement must outlive its use here; null brings
    // the real timing back.
    m_timing = timing ? timing : &ExchangeTiming::real();
}

HostInterfaceSource &ExchangeContext::hostInterfaces() const
{
    return *m_hostInterfaces;
}

void ExchangeContext::setHostInterfaces(HostInterfaceSource *source)
{
    m_hostInterfaces = source ? source : &HostInterfaceSource::system();
}
