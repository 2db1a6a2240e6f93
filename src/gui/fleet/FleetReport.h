#pragma once

#include <QString>
#include <QStringList>

// The report of a run on many units in the fleet window: a line per unit, under a head
// that counts them by outcome.
class FleetReport final
{
public:
    enum class Outcome { Ok, Failed, NotStarted };

    // unitName as FleetText::unitName gives it; text tells what happened.
    void add(Outcome outcome, const QString &unitName, const QString &text);
    QStringList lines() const;

private:
    int m_counts[3] = {};
    QStringList m_lines;
};
