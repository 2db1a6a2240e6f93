#pragma once

#include "HostInterfaces.h"
#include "core/net/Ipv4Network.h"

#include <QList>
#include <QString>
#include <vector>

// The unicast addresses and ranges a search asks beside its broadcast, for units that a
// broadcast cannot reach (behind a router, a VPN, another VLAN). Kept in the tool
// settings as text; nq48ctl takes them from its options.
class SearchTargets final
{
public:
    // Larger ranges would take hours at a gentle rate and are most likely a slip.
    static constexpr int ShortestPrefix = 16;
    // The most addresses one search sweeps, all entries together.
    static constexpr int MostAddresses = 65536;

    struct Problem
    {
        enum Kind {
            NotAnAddress,  // neither an address nor a range in CIDR form
            RangeTooLarge, // shorter prefix than ShortestPrefix
            TooManyAddresses,
            PcAddress, // an address of this PC
            Multicast, // 224.0.0.0/4
            Broadcast, // 255.255.255.255, or the range's own broadcast address
            Reserved,  // 0.0.0.0/8, 127.0.0.0/8, 240.0.0.0/4
        };
        Kind kind;
        QString entry; // as the user wrote it
    };

    SearchTargets() = default;
    // Entries separated by commas, semicolons, blanks or line ends; "#" starts a comment
    // that runs to the end of its line. Entries with a problem are left out and named in
    // problems; the rest are kept, each once.
    static SearchTargets parse(const QString &text, QList<Problem> *problems);

    // Leaves out the single addresses that are the PC's own (a problem each).
    void dropPcAddresses(const HostAddrTable &hosts, QList<Problem> *problems);

    bool isEmpty() const { return m_entries.empty(); }
    const std::vector<Ipv4Network> &entries() const { return m_entries; }
    // True when address is one of the entries given as a single address.
    bool isSingleAddress(Ipv4Address address) const;
    // The addresses to ask, each once: first those of preferred that lie in an entry (units
    // found there before), then the entries in their order. A range's own network and
    // broadcast addresses and the PC's addresses are left out.
    std::vector<Ipv4Address> addresses(const std::vector<Ipv4Address> &preferred,
                                       const HostAddrTable &hosts) const;
    // The entries as the tool settings keep them.
    QString toText() const;

private:
    std::vector<Ipv4Network> m_entries;
};
