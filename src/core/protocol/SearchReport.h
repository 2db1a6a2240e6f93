#pragma once

#include "core/net/Ipv4Address.h"

#include <vector>

// What one search did, for the question why a unit was not found: per PC address whether
// it was searched and what came back, and the same for the unicast targets.
struct SearchReport
{
    enum class PassedOver {
        No,
        Loopback,
        Disconnected, // no carrier, or the address is not yet or no longer usable
        NotChosen,    // the tool settings name another adapter
    };

    // Answers that were read and not listed, by reason.
    struct Drops
    {
        int untagged = 0;   // no "IAMI" tag
        int tooShort = 0;   // shorter than a device block
        int unreadable = 0; // a receive error, or longer than the receive buffer
        int wrongType = 0;  // not a unit of this kind
        int otherMac = 0;   // not the unit the search was for
        int duplicate = 0;  // a unit already listed (also every repeat answer of a unit)
        int overCap = 0;    // after the most units the search keeps

        int total() const
        {
            return untagged + tooShort + unreadable + wrongType + otherMac + duplicate + overCap;
        }
    };

    struct Exchange
    {
        int sent = 0;     // requests sent
        int received = 0; // datagrams read
        int listed = 0;   // units added to the table
        Drops drops;
    };

    struct Host
    {
        Ipv4Address address;
        Ipv4Address subnetMask;
        PassedOver passedOver = PassedOver::No;
        Exchange exchange;
    };

    std::vector<Host> hosts;
    // The unicast targets, when the search had any.
    bool hadTargets = false;
    Exchange targets;
    int targetAddresses = 0;    // addresses swept
    int targetSendFailures = 0; // addresses the PC has no route to, and the like
    // Single-address targets and remembered units that did not answer.
    std::vector<Ipv4Address> silentTargets;
    // The search ended because it had kept as many units as it may.
    bool capReached = false;
};
