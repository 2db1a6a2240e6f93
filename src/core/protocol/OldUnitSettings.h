#pragma once

#include "core/net/MacAddress.h"

#include <QJsonObject>
#include <QString>
#include <atomic>
#include <optional>
#include <vector>

// What a replacement takes from the unit it replaces: the settings that a backup of it,
// or an inventory that recorded it, holds, as a backup of the nq48ctl schema.
class OldUnitSettings final
{
public:
    // An inventory of many units is far larger than a backup.
    static constexpr qint64 MaxFileSize = 64 << 20;

    enum class Source { Backup, Inventory };

    struct Found
    {
        QJsonObject settings;
        MacAddress mac; // the old unit's
        Source source = Source::Backup;
    };

    // oldUnit names the unit replaced; without it, the backup's unit, or the one unit the
    // inventory recorded that is not among present (the units that answer now). nullopt
    // with error naming the file.
    static std::optional<Found> read(const QString &path, const std::optional<MacAddress> &oldUnit,
                                     const std::vector<MacAddress> &present,
                                     const std::atomic<int> *stop, QString &error);
};
