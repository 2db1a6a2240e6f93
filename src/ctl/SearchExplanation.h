#pragma once

#include "core/os/FirewallCheck.h"

#include <QJsonObject>
#include <QStringList>

#include <vector>

class ExchangeContext;
struct SearchReport;

// search --explain: why a unit was or was not found, from the search's report and the
// table it filled. In English, as the rest of nq48ctl.
class SearchExplanation final
{
public:
    // firewall: what the PC's firewall rules say of the unit's port.
    SearchExplanation(const SearchReport &report, const ExchangeContext &context,
                      std::vector<FirewallCheck::Finding> firewall);

    QStringList lines() const;
    QJsonObject json() const;

private:
    const SearchReport &m_report;
    const ExchangeContext &m_context;
    std::vector<FirewallCheck::Finding> m_firewall;
};
