#pragma once

#include "core/os/FirewallCheck.h"

#include <QStringList>

#include <vector>

class ExchangeContext;
struct SearchReport;

// The window's words for what a search did: per PC address whether it was searched and
// what came back, the targets that stayed silent, units outside their PC's subnet and
// addresses that several units share.
class SearchReportText final
{
public:
    // firewall: what the PC's firewall rules say of the unit's port.
    static QStringList lines(const SearchReport &report, const ExchangeContext &context,
                             const std::vector<FirewallCheck::Finding> &firewall);
};
