/*
 * Gathers the unit lines as they come and puts the head, made from the current counts, before them
 * on request.
 */
#include "FleetReport.h"

#include "FleetText.h"
#include "widgets/res/StringTable.h"

void FleetReport::add(Outcome outcome, const QString &unitName, const QString &text)
{
    // The outcome's value is the index, so m_counts needs an element for every Outcome.
    ++m_counts[int(outcome)];
    m_lines << unitName + FleetText::colon() + text;
}

QStringList FleetReport::lines() const
{
    return QStringList{StringTable::format(
               IDS_FLEET_REPORT_HEAD, {m_counts[int(Outcome::Ok)], m_counts[int(Outcome::Failed)],
                                       m_counts[int(Outcome::NotStarted)]})} +
           m_lines;
}
