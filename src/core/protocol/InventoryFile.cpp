/*
 * Builds the inventory document from found units, reads one back with strict checks, and compares
 * a recorded one with a later search. unitOf() gives a unit the same JSON form for recording and
 * for comparing, so values can be compared directly. read() must come before compare(): it makes
 * sure that each recorded unit has a valid MAC, listed once, and exactly the expected fields, and
 * compare() relies on that without checking again.
 */
#include "InventoryFile.h"

#include "JsonSchema.h"

#include "BlockFields.h"
#include "DeviceFieldRules.h"
#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"

#include <QDateTime>

#include <map>
#include <set>

namespace {

// A thousand units take a few megabytes; anything far larger is not an inventory.
constexpr qint64 MaxInventorySize = 64 << 20;

// These keys are part of the file format: changing one makes read() refuse the inventories already
// saved.
const QString SchemaKey = QStringLiteral("schema");
const QString KindKey = QStringLiteral("kind");
const QString UnitsKey = QStringLiteral("units");
const QString MacKey = QStringLiteral("macAddress");
const QString FirmwareKey = QStringLiteral("firmware");
const QString PcAddressKey = QStringLiteral("pcAddress");

QJsonObject unitOf(const DeviceEntry &entry)
{
    QJsonObject unit = BlockFields::toJson(entry.block);
    unit.insert(PcAddressKey, entry.hostIpAddress.toString());
    return unit;
}

// What a recorded field's JSON value must be: as show prints it, a choice also as the
// code of one the tool does not know, a baud rate also as null.
bool typeFits(const QString &name, const QJsonValue &value)
{
    // Names without a setting's rule are settled first, as the lookup below refuses a name it does
    // not find.
    if (name == MacKey || name == FirmwareKey || name == PcAddressKey)
        return value.isString();
    if (name == QLatin1String("deviceType") || name == QLatin1String("baudRateCode"))
        return value.isDouble();
    if (name.endsWith(QLatin1String("PasswordSet")))
        return value.isBool();
    const DeviceFieldRules::Rule *rule = DeviceFieldRules::find(name);
    if (!rule)
        return false;
    using Kind = DeviceFieldRules::Kind;
    switch (rule->kind) {
    case Kind::Choice:
        // A number is accepted too, because a choice without a known name is recorded as its code.
        return value.isString() || value.isDouble();
    case Kind::Number:
        return value.isDouble();
    case Kind::Flag:
        return value.isBool();
    case Kind::BaudRate:
        return value.isDouble() || value.isNull();
    case Kind::Address:
        // An address must also parse, so a string that is no IPv4 address counts as a wrong kind
        // of value.
        return value.isString() && Ipv4Address::parse(value.toString());
    default:
        return value.isString();
    }
}

// Returns the first problem of one unit as text, or an empty string when it is in order. The
// caller passes the same seen set for all units of a file, since a MAC listed twice can be noticed
// only across units. The index in the messages counts from 0, as in the JSON array.
QString unitError(const QJsonValue &value, qsizetype index, const QStringList &fields,
                  std::set<MacAddress> &seen)
{
    const QString where = QStringLiteral("units[%1]").arg(index);
    if (!value.isObject())
        return QStringLiteral("%1 is not an object").arg(where);
    const QJsonObject unit = value.toObject();
    // A missing MAC or one that is not a string reaches parse as an empty string, so no separate
    // check of its type comes first.
    const auto mac = MacAddress::parse(unit.value(MacKey).toString());
    if (!mac || !mac->isUnitAddress())
        return QStringLiteral("%1.macAddress is not a unit's MAC address").arg(where);
    // insert() reports false for a MAC already in the set, which makes the test and the recording
    // one step.
    if (!seen.insert(*mac).second)
        return QStringLiteral("%1.macAddress %2 is listed twice").arg(where, mac->toString());
    for (const QString &field : fields) {
        if (!unit.contains(field))
            return QStringLiteral("%1 (%2) has no %3").arg(where, mac->toString(), field);
        if (!typeFits(field, unit.value(field)))
            return QStringLiteral("%1.%2 (%3) has a value of the wrong kind")
                .arg(where, field, mac->toString());
    }
    // The loop above found every required field; this one refuses extra ones, so the unit's keys
    // are then exactly those in fields. A misspelt key is therefore reported and not silently
    // ignored.
    for (auto it = unit.begin(); it != unit.end(); ++it) {
        if (!fields.contains(it.key()))
            return QStringLiteral("unknown field '%1' in %2 (%3)")
                .arg(it.key(), where, mac->toString());
    }
    return QString();
}

QJsonObject macAndAddress(const QString &mac, const QJsonValue &address)
{
    return QJsonObject{{MacKey, mac}, {QStringLiteral("ipAddress"), address}};
}

} // namespace

QJsonObject InventoryFile::content(const QList<const DeviceEntry *> &units)
{
    QJsonArray list;
    for (const DeviceEntry *entry : units)
        list.append(unitOf(*entry));
    // ISODate writes no offset for a plain local time. Converting to a fixed offset from UTC keeps
    // the local clock reading and adds the offset, so the time is clear on a PC in another zone.
    const QDateTime time = QDateTime::currentDateTime();
    return QJsonObject{
        {SchemaKey, QLatin1String(JsonSchema::Version)},
        {KindKey, QLatin1String(Kind)},
        {QStringLiteral("time"), time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate)},
        {UnitsKey, list},
    };
}

std::optional<QJsonArray> InventoryFile::read(const QString &path, const std::atomic<int> *stop,
                                              QString &error)
{
    // The size limit and the stop flag are passed on, and error is handed over to be filled there,
    // so a failure returns without adding a message.
    const auto read =
        JsonSchema::readObject(path, stop, MaxInventorySize, QStringLiteral("an inventory"), error);
    if (!read)
        return std::nullopt;
    const QJsonObject &object = *read;
    if (!JsonSchema::hasVersion(object) ||
        object.value(KindKey).toString() != QLatin1String(Kind)) {
        // All values go into one arg() call, which replaces the markers in a single pass; a path
        // that itself contains %2 is left as it is.
        error = QStringLiteral("%1 is not an inventory of schema %2 (its schema and kind must be "
                               "\"%2\" and \"%3\")")
                    .arg(path, QLatin1String(JsonSchema::Version), QLatin1String(Kind));
        return std::nullopt;
    }
    if (!object.value(UnitsKey).isArray()) {
        error = QStringLiteral("%1: units is not an array").arg(path);
        return std::nullopt;
    }
    const QJsonArray units = object.value(UnitsKey).toArray();
    // The fields a unit must have: those show prints, and the PC address that found it.
    QStringList fields =
        BlockFields::toJson(DeviceInfoBlock(QByteArray(DeviceInfoBlock::Size, '\0'))).keys();
    fields << PcAddressKey;
    std::set<MacAddress> seen;
    for (qsizetype i = 0; i < units.size(); ++i) {
        if (const QString unitProblem = unitError(units[i], i, fields, seen);
            !unitProblem.isEmpty()) {
            error = QStringLiteral("%1: %2").arg(path, unitProblem);
            return std::nullopt;
        }
    }
    return units;
}

// Matches units by MAC, so a unit whose address changed is reported as drifted and not as one
// missing and one unexpected. With A and B recorded and B and C found, A is missing, C is
// unexpected, and only B is compared field by field.
QJsonObject InventoryFile::compare(const QJsonArray &recorded,
                                   const QList<const DeviceEntry *> &found)
{
    std::map<MacAddress, QJsonObject> now;
    // emplace() keeps the first entry if a MAC occurs twice in found.
    for (const DeviceEntry *entry : found)
        now.emplace(entry->macAddress, unitOf(*entry));

    QJsonArray missing, drifted, firmware;
    std::set<MacAddress> known;
    for (const QJsonValue &value : recorded) {
        const QJsonObject was = value.toObject();
        // Dereferenced without a test, as read() has accepted each recorded MAC.
        const MacAddress mac = *MacAddress::parse(was.value(MacKey).toString());
        known.insert(mac);
        const auto it = now.find(mac);
        if (it == now.end()) {
            missing.append(macAndAddress(mac.toString(), was.value(QStringLiteral("ipAddress"))));
            continue;
        }
        const QJsonObject &is = it->second;
        // Firmware has a list of its own, so an update does not appear among the settings that
        // drifted.
        if (was.value(FirmwareKey) != is.value(FirmwareKey))
            firmware.append(QJsonObject{{MacKey, mac.toString()},
                                        {QStringLiteral("recorded"), was.value(FirmwareKey)},
                                        {QStringLiteral("now"), is.value(FirmwareKey)}});
        // Goes through the fields of the unit as found; after read() the recorded unit has the
        // same keys, so none is left out. Each field that differs adds its own entry, so one unit
        // can appear several times.
        for (auto field = is.begin(); field != is.end(); ++field) {
            // The PC address that found it says where the search ran, not how the unit is.
            if (field.key() == MacKey || field.key() == FirmwareKey || field.key() == PcAddressKey)
                continue;
            if (was.value(field.key()) != field.value())
                drifted.append(QJsonObject{{MacKey, mac.toString()},
                                           {QStringLiteral("field"), field.key()},
                                           {QStringLiteral("recorded"), was.value(field.key())},
                                           {QStringLiteral("now"), field.value()}});
        }
    }
    QJsonArray unexpected;
    // Grouped over all found units, recorded or not, because an address conflict matters for
    // either. The map also puts the duplicates in order of address.
    std::map<Ipv4Address, QJsonArray> byAddress;
    for (const DeviceEntry *entry : found) {
        if (!known.count(entry->macAddress))
            unexpected.append(
                macAndAddress(entry->macAddress.toString(), entry->ipAddress.toString()));
        // Units without an address would otherwise all be listed as sharing zero.
        if (entry->ipAddress != Ipv4Address())
            byAddress[entry->ipAddress].append(entry->macAddress.toString());
    }
    QJsonArray duplicates;
    for (const auto &[address, macs] : byAddress) {
        if (macs.size() > 1)
            duplicates.append(QJsonObject{{QStringLiteral("ipAddress"), address.toString()},
                                          {QStringLiteral("macAddresses"), macs}});
    }
    // Every list counts, so a shared address alone makes differs true even when each unit is as
    // recorded.
    const bool differs = !missing.isEmpty() || !unexpected.isEmpty() || !drifted.isEmpty() ||
                         !firmware.isEmpty() || !duplicates.isEmpty();
    return QJsonObject{
        {SchemaKey, QLatin1String(JsonSchema::Version)},
        {QStringLiteral("differs"), differs},
        {QStringLiteral("recordedCount"), int(recorded.size())},
        {QStringLiteral("foundCount"), int(found.size())},
        {QStringLiteral("missing"), missing},
        {QStringLiteral("unexpected"), unexpected},
        {QStringLiteral("drifted"), drifted},
        {QStringLiteral("firmware"), firmware},
        {QStringLiteral("duplicateAddresses"), duplicates},
    };
}
