#include "FirewallCheck.h"

std::vector<FirewallCheck::Finding> FirewallCheck::check(quint16)
{
    // Windows Defender Firewall's rules are not read yet: the report says so.
    return {{Finding::Unreadable, QStringLiteral("Windows Defender Firewall")}};
}
