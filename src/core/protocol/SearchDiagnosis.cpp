/*
 * Goes once through the found units, testing each against the subnet of the PC address that heard
 * it and grouping table indexes by unit address. Units reached by unicast skip the subnet test but
 * still take part in the grouping.
 */
#include "SearchDiagnosis.h"

#include <map>

SearchDiagnosis SearchDiagnosis::of(const std::vector<DeviceEntry> &table, int count,
                                    const SearchReport &report)
{
    SearchDiagnosis diagnosis;
    std::map<quint32, std::vector<int>> byAddress;
    for (int i = 0; i < count && std::size_t(i) < table.size(); ++i) {
        const DeviceEntry &entry = table[std::size_t(i)];
        byAddress[entry.ipAddress.toUInt32()].push_back(i);
        if (entry.reachedByUnicast)
            continue;
        for (const SearchReport::Host &host : report.hosts) {
            if (host.address != entry.hostIpAddress)
                continue;
            const quint32 mask = host.subnetMask.toUInt32();
            if (mask != 0 &&
                (entry.ipAddress.toUInt32() & mask) != (host.address.toUInt32() & mask))
                diagnosis.outsideSubnet.push_back({i, host.address, host.subnetMask});
            break;
        }
    }
    for (const auto &[address, indexes] : byAddress) {
        if (indexes.size() > 1)
            diagnosis.sharedAddresses.push_back({Ipv4Address(address), indexes});
    }
    return diagnosis;
}
