#include "ExchangeContext.h"

#include "ExchangeTiming.h"
#include "HostInterfaces.h"

ExchangeContext::ExchangeContext()
    : DeviceTable(DeviceTableSize), m_timing(&ExchangeTiming::real()),
      m_hostInterfaces(&HostInterfaceSource::system())
{}

void ExchangeContext::ReleaseDeviceTable()
{
    for (DeviceEntry &entry : DeviceTable) {
        if (!entry.block.isNull() && entry.blockLength() > 0)
            entry.clear();
    }
    if (DeviceTable.size() > std::size_t(DeviceTableSize)) {
        DeviceTable.resize(DeviceTableSize);
        DeviceTable.shrink_to_fit();
    }
    DeviceCount = 0;
}

DeviceEntry &ExchangeContext::entryAt(int index)
{
    Q_ASSERT(index >= 0 && index < DeviceTableCeiling);
    if (std::size_t(index) >= DeviceTable.size())
        DeviceTable.resize(std::size_t(index) + 1);
    return DeviceTable[std::size_t(index)];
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
