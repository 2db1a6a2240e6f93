#include "SystemAddressTable.h"

#include <algorithm>

// QNetworkInterface would hand over whatever part of the dump it got before a read
// failed; the search must not run on half a table.
bool systemAddressTable(HostAddrTable &rows)
{
    return netlinkAddressTable(rows, netlinkReceive);
}

bool netlinkAddressTable(HostAddrTable &rows, const NetlinkRead &read)
{
    rows.clear();
    std::vector<NetlinkIpv4Address> addresses;
    if (!dumpIpv4Addresses(addresses, read))
        return false;
    for (const NetlinkIpv4Address &entry : addresses) {
        HostAddrRow row;
        row.address = Ipv4Address(entry.address);
        row.interfaceIndex = entry.interfaceIndex;
        row.subnetMask = Ipv4Address(
            entry.prefixLength == 0 ? 0u
                                    : ~quint32(0) << (32 - std::min<int>(entry.prefixLength, 32)));
        row.broadcast = entry.hasBroadcast ? 1 : 0;
        row.type = entry.linkRunning ? 0 : HostAddrRow::TypeDisconnected;
        rows.push_back(row);
    }
    return true;
}
