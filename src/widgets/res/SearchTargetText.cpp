/*
 * Words the search targets that were turned down, naming the entry and giving the reason in
 * brackets. The reasons are string table entries, so their wording and translation live there.
 */
#include "SearchTargetText.h"

#include "StringTable.h"

namespace {

QString reason(SearchTargets::Problem::Kind kind)
{
    using Kind = SearchTargets::Problem::Kind;
    // A value outside the listed kinds gives an empty reason, which would leave the brackets
    // empty.
    switch (kind) {
    case Kind::NotAnAddress:
        return StringTable::load(IDS_TARGET_NOT_AN_ADDRESS);
    case Kind::RangeTooLarge:
        return StringTable::load(IDS_TARGET_RANGE_TOO_LARGE);
    case Kind::TooManyAddresses:
        return StringTable::format(IDS_TARGET_TOO_MANY, {SearchTargets::MostAddresses});
    case Kind::PcAddress:
        return StringTable::load(IDS_TARGET_PC_ADDRESS);
    case Kind::Multicast:
        return StringTable::load(IDS_TARGET_MULTICAST);
    case Kind::Broadcast:
        return StringTable::load(IDS_TARGET_BROADCAST);
    case Kind::Reserved:
        return StringTable::load(IDS_TARGET_RESERVED);
    }
    return QString();
}

} // namespace

QString SearchTargetText::problems(const QList<SearchTargets::Problem> &problems)
{
    QStringList lines;
    for (const SearchTargets::Problem &problem : problems)
        lines << StringTable::format(IDS_SEARCH_TARGET_PROBLEM,
                                     {problem.entry, reason(problem.kind)});
    // A problem's text already holds a line break, so a blank line is what sets one problem apart
    // from the next.
    return lines.join(QStringLiteral("\n\n"));
}
