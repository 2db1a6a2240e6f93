#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// A read-only look at the PC's firewall for what would stop the tool's datagrams to and
// from a unit's port (the search, its answers, the pin state reports). Nothing is changed.
class FirewallCheck final
{
public:
    struct Finding
    {
        enum Kind {
            Unreadable,        // the rules could not be read (rights, no firewall tool)
            RuleDropsPort,     // a rule drops or rejects datagrams of the port
            RuleDropsUdp,      // a rule drops or rejects every UDP datagram
            InputPolicyDrop,   // incoming datagrams are dropped unless a rule lets them in
            ProgramNotAllowed, // the firewall is on and no inbound rule allows this program
            Allows,            // the firewall (where: its active profile) lets the answers in
        };
        Kind kind;
        QString where; // the rule or chain, as the firewall names it
    };

    // Empty when nothing in the rules would stop the port's datagrams.
    static std::vector<Finding> check(quint16 port);
    // The same for a ruleset in nftables' JSON form (nft -j list ruleset).
    static std::vector<Finding> checkNftables(const QByteArray &json, quint16 port);
};
