/*
 * Gets the old unit's settings out of either of two kinds of file. The file is first parsed only
 * to see its "kind", then read again by the reader for that kind. A backup holds one unit and
 * needs at most a MAC check; an inventory is narrowed to a single candidate, which is then cut
 * down to the form of a backup.
 */
#include "OldUnitSettings.h"

#include "BackupFile.h"
#include "InventoryFile.h"
#include "JsonSchema.h"

#include <QJsonArray>

#include <algorithm>

std::optional<OldUnitSettings::Found>
OldUnitSettings::read(const QString &path, const std::optional<MacAddress> &oldUnit,
                      const std::vector<MacAddress> &present, const std::atomic<int> *stop,
                      QString &error)
{
    const auto document =
        JsonSchema::readObject(path, stop, MaxFileSize, QStringLiteral("a backup"), error);
    if (!document)
        return std::nullopt;
    Found found;
    // A document without a "kind" takes the backup path as well.
    if (document->value(QStringLiteral("kind")).toString() != QLatin1String(InventoryFile::Kind)) {
        const auto backup = BackupFile::read(path, stop, error);
        if (!backup)
            return std::nullopt;
        found.mac = *MacAddress::parse(backup->value(QStringLiteral("macAddress")).toString());
        if (oldUnit && found.mac != *oldUnit) {
            error = QStringLiteral("%1 is a backup of %2, not of %3")
                        .arg(path, found.mac.toString(), oldUnit->toString());
            return std::nullopt;
        }
        found.settings = *backup;
        return found;
    }

    const auto recorded = InventoryFile::read(path, stop, error);
    if (!recorded)
        return std::nullopt;
    QList<QJsonObject> candidates;
    for (const QJsonValue &value : *recorded) {
        const QJsonObject unit = value.toObject();
        const auto mac = MacAddress::parse(unit.value(QStringLiteral("macAddress")).toString());
        if (!mac)
            continue;
        // A named unit is matched by its MAC alone, whether it answers now or not. Without a name
        // the absent units qualify: with A, B and C recorded and A and C present, B is the one.
        const bool wanted = oldUnit
                                ? *mac == *oldUnit
                                : std::find(present.begin(), present.end(), *mac) == present.end();
        if (wanted)
            candidates << unit;
    }
    if (oldUnit && candidates.isEmpty()) {
        error = QStringLiteral("the inventory %1 does not hold %2").arg(path, oldUnit->toString());
        return std::nullopt;
    }
    // No guess is made between candidates: with A, B and C recorded and only A present, B and C
    // both remain and the read fails with a count of 2.
    if (candidates.size() != 1) {
        error = QStringLiteral("%1: %2 recorded units do not answer now; the old unit must be "
                               "the only one")
                    .arg(path)
                    .arg(candidates.size());
        return std::nullopt;
    }
    found.settings = candidates.first();
    // The parse cannot fail here, as the loop above passed over units whose MAC did not parse.
    found.mac = *MacAddress::parse(found.settings.value(QStringLiteral("macAddress")).toString());
    found.source = Source::Inventory;
    // What a recording holds beside a backup's fields stays behind.
    for (const char *key : {"firmware", "deviceType", "baudRateCode", "pcAddress"})
        found.settings.remove(QLatin1String(key));
    // Replaces or adds the version, so that the result passes JsonSchema::hasVersion() like a
    // backup.
    found.settings.insert(QStringLiteral("schema"), QLatin1String(JsonSchema::Version));
    return found;
}
