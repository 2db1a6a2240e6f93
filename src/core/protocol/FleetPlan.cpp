/*
 * Works out new settings for a set of units in memory, sending nothing. Each unit starts with
 * after equal to its found block; the apply methods then change after and can be called in turn,
 * each building on the last. A unit's error is set by the first step that fails for it, and later
 * steps and checks pass over that unit. Once its input is accepted, an apply method ends by
 * running checkBlocks(), and applyAddresses() also looks for shared addresses.
 */
#include "FleetPlan.h"

#include "AddressSheet.h"
#include "BackupFile.h"
#include "BlockFields.h"
#include "Journal.h"
#include "JsonSchema.h"

#include <QHash>

#include <algorithm>

namespace {

DeviceInfoBlock trialBlock()
{
    return DeviceInfoBlock(QByteArray(DeviceInfoBlock::Size, '\0'));
}

// Where the block has the unit to answer: its fixed address, or none with DHCP on.
std::optional<QString> fixedAddress(const DeviceInfoBlock &block)
{
    if (block.flag(DeviceInfoBlock::dhcpEnabled))
        return std::nullopt;
    return block.addressValue(DeviceInfoBlock::ipAddress).toString();
}

} // namespace

const QStringList &FleetPlan::addressFields()
{
    static const QStringList fields{QStringLiteral("ipAddress"), QStringLiteral("subnetMask"),
                                    QStringLiteral("defaultGateway")};
    return fields;
}

QJsonArray FleetPlan::Unit::changes() const
{
    return Journal::changes(entry.block, after);
}

FleetPlan::FleetPlan(const std::vector<DeviceEntry> &units)
{
    m_units.reserve(units.size());
    for (const DeviceEntry &entry : units)
        m_units.push_back({entry, entry.block, QString()});
}

QString FleetPlan::applyTemplate(const QJsonObject &backup, bool extendedAllowed)
{
    if (!JsonSchema::hasVersion(backup))
        return QStringLiteral("the template is not a backup of schema %1")
            .arg(QLatin1String(JsonSchema::Version));
    // The template's own rules first, on a block of zeros: a bad one changes nothing.
    DeviceInfoBlock trial = trialBlock();
    // The trial passes true whatever the caller allows, so a refusal that depends on
    // extendedAllowed shows up as an error of each unit below and not as the returned text.
    if (const QString error = BackupFile::apply(backup, trial, true); !error.isEmpty())
        return QStringLiteral("the template: %1").arg(error);

    for (Unit &unit : m_units) {
        if (!unit.error.isEmpty())
            continue;
        // The unit keeps its own address; the template's would give every unit the same.
        QJsonObject own = backup;
        // Taken from after and not from entry.block, so addresses set by an earlier step on this
        // plan survive the template.
        const QJsonObject fields = BlockFields::toJson(unit.after);
        for (const QString &name : addressFields())
            own.insert(name, fields.value(name));
        // Worked on as a copy, so a refused backup leaves after untouched.
        DeviceInfoBlock block = unit.after;
        if (const QString error = BackupFile::apply(own, block, extendedAllowed); !error.isEmpty())
            unit.error = error;
        else
            unit.after = block;
    }
    checkBlocks();
    return QString();
}

void FleetPlan::applyAddresses(const AddressSheet &sheet)
{
    for (Unit &unit : m_units) {
        if (!unit.error.isEmpty())
            continue;
        const AddressSheet::Row *row = sheet.find(unit.entry.macAddress);
        if (!row) {
            unit.error = QStringLiteral("%1 is not in the address sheet")
                             .arg(unit.entry.macAddress.toString());
            continue;
        }
        QList<std::pair<QString, QByteArray>> values{
            {QStringLiteral("ipAddress"), row->ipAddress.toString().toLatin1()},
            {QStringLiteral("subnetMask"), row->subnetMask.toString().toLatin1()},
            {QStringLiteral("defaultGateway"), row->defaultGateway.toString().toLatin1()},
            {QStringLiteral("dhcpEnabled"), QByteArray("0")},
        };
        if (row->localPort)
            values.append({QStringLiteral("localPort"), QByteArray::number(*row->localPort)});
        // All values of a row go on or none: the copy is dropped when one is refused, and the
        // error names the sheet's line.
        DeviceInfoBlock block = unit.after;
        for (const auto &[name, value] : values) {
            if (const QString error = BlockFields::assign(block, name, value, true);
                !error.isEmpty()) {
                unit.error = QStringLiteral("line %1: %2").arg(row->line).arg(error);
                break;
            }
        }
        if (unit.error.isEmpty())
            unit.after = block;
    }
    // Run first, so a unit that breaks a block rule keeps that error and not one about a shared
    // address.
    checkBlocks();
    checkAddresses();
}

QString FleetPlan::applyAssignments(const QList<std::pair<QString, QByteArray>> &values,
                                    bool extendedAllowed)
{
    // Unlike in the backup methods, the trial uses the caller's extendedAllowed, so a value
    // refused for that reason stops the call before any unit changes.
    DeviceInfoBlock trial = trialBlock();
    for (const auto &[name, value] : values) {
        if (const QString error = BlockFields::assign(trial, name, value, extendedAllowed);
            !error.isEmpty())
            return error;
    }
    for (Unit &unit : m_units) {
        if (!unit.error.isEmpty())
            continue;
        // The texts returned here are not looked at; the same names and values have just passed on
        // the trial block.
        for (const auto &[name, value] : values)
            BlockFields::assign(unit.after, name, value, extendedAllowed);
    }
    checkBlocks();
    return QString();
}

QString FleetPlan::applyWhole(const QJsonObject &backup, bool extendedAllowed)
{
    if (!JsonSchema::hasVersion(backup))
        return QStringLiteral("the settings are not a backup of schema %1")
            .arg(QLatin1String(JsonSchema::Version));
    DeviceInfoBlock trial = trialBlock();
    if (const QString error = BackupFile::apply(backup, trial, true); !error.isEmpty())
        return error;
    for (Unit &unit : m_units) {
        if (!unit.error.isEmpty())
            continue;
        DeviceInfoBlock block = unit.after;
        if (const QString error = BackupFile::apply(backup, block, extendedAllowed);
            !error.isEmpty())
            unit.error = error;
        else
            unit.after = block;
    }
    checkBlocks();
    return QString();
}

bool FleetPlan::hasErrors() const
{
    for (const Unit &unit : m_units) {
        if (!unit.error.isEmpty())
            return true;
    }
    return false;
}

void FleetPlan::checkAddresses(const std::vector<DeviceEntry> &others)
{
    // Every address a unit will answer on, with the units that will.
    QHash<QString, QList<QString>> holders;
    for (const Unit &unit : m_units) {
        if (const auto address = fixedAddress(unit.after))
            holders[*address].append(unit.entry.macAddress.toString());
    }
    for (const DeviceEntry &other : others) {
        // A unit of the plan is skipped among the others: it is already counted under its planned
        // address, and its old one may be free for another unit.
        const bool planned = std::any_of(m_units.cbegin(), m_units.cend(), [&](const Unit &unit) {
            return unit.entry.macAddress == other.macAddress;
        });
        if (!planned) {
            if (const auto address = fixedAddress(other.block))
                holders[*address].append(other.macAddress.toString());
        }
    }
    for (Unit &unit : m_units) {
        const auto address = fixedAddress(unit.after);
        // A unit is among its own holders, so a count of 1 is no clash and 2 or more is one. If A
        // and B end on the same address and neither has an error yet, A's error names B and B's
        // names A.
        if (!unit.error.isEmpty() || !address || holders.value(*address).size() < 2)
            continue;
        QStringList rest = holders.value(*address);
        rest.removeOne(unit.entry.macAddress.toString());
        unit.error = QStringLiteral("ipAddress %1 would be shared with %2")
                         .arg(*address, rest.join(QStringLiteral(", ")));
    }
}

void FleetPlan::checkBlocks()
{
    for (Unit &unit : m_units) {
        // A block that stays as it was found is not judged, so a unit that already breaks a rule
        // gets no error for it here.
        if (!unit.error.isEmpty() || unit.changesNothing())
            continue;
        if (const QString error = BlockFields::wholeBlockError(unit.after); !error.isEmpty())
            unit.error = QStringLiteral("not written: %1").arg(error);
    }
}
