#include "ExchangeContext.h"

#include "ExchangeTiming.h"

ExchangeContext::ExchangeContext() : m_timing(&ExchangeTiming::real()) {}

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
    m_timing = timing ? timing : &ExchangeTiming::real();
}
