#pragma once

#include <QJsonObject>
#include <QStringList>

class ExchangeContext;
struct SearchReport;

// search --explain: why a unit was or was not found, from the search's report and the
// table it filled. In English, as the rest of nq48ctl.
class SearchExplanation final
{
public:
    SearchExplanation(const SearchReport &report, const ExchangeContext &context);

    QStringList lines() const;
    QJsonObject json() const;

private:
    const SearchReport &m_report;
    const ExchangeContext &m_context;
};
