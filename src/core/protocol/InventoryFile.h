#pragma once

#include "core/protocol/DeviceTable.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <atomic>
#include <optional>

// nq48ctl inventory: the units that answered a search, each with its firmware, device
// type and every setting as show prints them (passwords only as set or not), kept as a
// JSON document of the nq48ctl schema, and the differences of a later search from it.
class InventoryFile
{
public:
    // Tells an inventory from the other documents of the schema.
    static constexpr char Kind[] = "inventory";

    static QJsonObject content(const QList<const DeviceEntry *> &units);
    // Reads a regular file only and checks every unit and field, naming the first that
    // is wrong. The recorded units; nullopt after setting error.
    static std::optional<QJsonArray> read(const QString &path, const std::atomic<int> *stop,
                                          QString &error);
    // The units recorded but not found ("missing"), found but not recorded
    // ("unexpected"), the settings that differ ("drifted", field by field), the firmware
    // that differs ("firmware") and the addresses that several units found now share
    // ("duplicateAddresses"); "differs" tells whether any of these has an entry.
    static QJsonObject compare(const QJsonArray &recorded, const QList<const DeviceEntry *> &found);
};
