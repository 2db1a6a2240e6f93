#pragma once

#include "DeviceTable.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

class AddressSheet;

// A change of many units' settings, worked out unit by unit before anything is sent:
// what each unit holds now and what it is to hold. The preview shows it; FleetWrite
// sends it.
class FleetPlan final
{
public:
    // The fields a template leaves as each unit has them unless a sheet maps them.
    static const QStringList &addressFields();

    struct Unit
    {
        DeviceEntry entry;     // as the search found it
        DeviceInfoBlock after; // what it is to hold
        QString error;         // why it cannot be written; empty when it can

        // The fields that would change, as the journal words them (passwords only as
        // "changed").
        QJsonArray changes() const;
        bool changesNothing() const { return changes().isEmpty(); }
    };

    FleetPlan() = default;
    // Every unit to hold what it holds now.
    explicit FleetPlan(const std::vector<DeviceEntry> &units);

    // The settings of a backup (of the nq48ctl schema) on every unit, except its identity
    // and its address fields. An error text, naming the field, when the backup itself is
    // refused (nothing changes then); a unit whose block the backup cannot go on gets
    // its own error.
    QString applyTemplate(const QJsonObject &backup, bool extendedAllowed);
    // Each unit's row of the sheet: its address, mask, gateway, port when given, and a
    // fixed address (dhcpEnabled 0). A unit without a row gets an error.
    void applyAddresses(const AddressSheet &sheet);
    // NAME=VALUE as nq48ctl set takes them. An error text when one is refused (nothing
    // changes then).
    QString applyAssignments(const QList<std::pair<QString, QByteArray>> &values,
                             bool extendedAllowed);
    // The settings of one backup, address fields included, on the one unit (a
    // replacement taking an old unit's place); the unit keeps its own MAC.
    QString applyWhole(const QJsonObject &backup, bool extendedAllowed);

    std::vector<Unit> &units() { return m_units; }
    const std::vector<Unit> &units() const { return m_units; }
    // True when some unit has an error: nothing of the plan is sent then.
    bool hasErrors() const;
    // Addresses that the plan gives to more than one unit, or to a unit and one of others
    // (the other units found) that keeps it, as errors of the units concerned.
    void checkAddresses(const std::vector<DeviceEntry> &others = {});

private:
    // The rules across fields, on every unit without an error yet.
    void checkBlocks();

    std::vector<Unit> m_units;
};
