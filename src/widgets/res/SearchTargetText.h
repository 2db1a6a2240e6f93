#pragma once

#include "core/protocol/SearchTargets.h"

#include <QList>
#include <QString>

// The window's words for search targets that cannot be searched.
class SearchTargetText final
{
public:
    // One sentence per problem, each naming its entry.
    static QString problems(const QList<SearchTargets::Problem> &problems);
};
