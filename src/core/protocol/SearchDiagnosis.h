#pragma once

#include "DeviceTable.h"
#include "SearchReport.h"

#include <vector>

// What a finished search tells of units that later exchanges may not reach: units whose
// address lies outside the subnet of the PC address that heard them (a unicast write does
// not reach them), and addresses that two or more units share.
struct SearchDiagnosis
{
    struct OutsideSubnet
    {
        int index;              // in the device table
        Ipv4Address pcAddress;  // the PC address that found it
        Ipv4Address subnetMask; // of that PC address
    };
    struct SharedAddress
    {
        Ipv4Address address;
        std::vector<int> indexes; // in the device table, two or more
    };

    std::vector<OutsideSubnet> outsideSubnet;
    std::vector<SharedAddress> sharedAddresses;

    // Units found by unicast are meant to be elsewhere and are not counted as outside.
    static SearchDiagnosis of(const std::vector<DeviceEntry> &table, int count,
                              const SearchReport &report);
};
