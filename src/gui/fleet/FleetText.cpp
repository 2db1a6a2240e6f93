/*
 * Turns results of the core into the lines the fleet window shows. preview() walks a plan and
 * gives a heading and a line per unit, with the text from changes(), which is empty when nothing
 * changes. failure() puts a result code and its message into one text. Nothing is stored between
 * calls.
 */
#include "FleetText.h"

#include "core/protocol/FleetPlan.h"
#include "core/protocol/Journal.h"
#include "core/protocol/ResultCodes.h"
#include "widgets/res/StringTable.h"

#include <QCoreApplication>
#include <QJsonObject>

// The number shown is one above the device table index, so index 2 gives No.3.
QString FleetText::unitName(int index, const DeviceEntry &entry)
{
    return QCoreApplication::translate("FleetText", "No.%1 %2（%3）")
        .arg(index + 1)
        .arg(entry.macAddress.toString(), entry.ipAddress.toString());
}

QString FleetText::colon()
{
    return QCoreApplication::translate("FleetText", "：");
}

QString FleetText::listSeparator()
{
    return QCoreApplication::translate("FleetText", "、");
}

QString FleetText::changes(const QJsonArray &changes)
{
    QStringList parts;
    for (const QJsonValue &value : changes) {
        const QJsonObject change = value.toObject();
        const QString field = change.value(QStringLiteral("field")).toString();
        // An entry with this key is told without its values; the others show both.
        if (change.contains(QStringLiteral("change"))) {
            parts << field + QLatin1Char(' ') + StringTable::load(IDS_FLEET_CHANGED);
            continue;
        }
        // By way of QVariant a JSON number becomes text too; QJsonValue::toString() alone would
        // give an empty string for 10001.
        parts << QStringLiteral("%1 %2 → %3")
                     .arg(field, change.value(QStringLiteral("before")).toVariant().toString(),
                          change.value(QStringLiteral("after")).toVariant().toString());
    }
    return parts.join(listSeparator());
}

QString FleetText::failure(int code)
{
    // Codes without a case keep this message; the name and number added by the other overload
    // still tell them apart.
    int message = IDS_NETWORK_PROBLEM;
    switch (code) {
    case RESULT_ABORTED:
        message = IDS_ABORTED;
        break;
    case RESULT_NO_REPLY:
        message = IDS_NO_REPLY;
        break;
    case RESULT_ERR_CONNECT:
        message = IDS_CANNOT_CONNECT;
        break;
    case RESULT_ERR_SEND:
        message = IDS_SEND_FAILED;
        break;
    default:
        break;
    }
    return failure(code, StringTable::load(message));
}

QString FleetText::failure(int code, const QString &detail)
{
    return StringTable::format(IDS_FLEET_FAILED, {Journal::resultName(code), code, detail});
}

QStringList FleetText::preview(const FleetPlan &plan, const QList<int> &indexes)
{
    QStringList lines;
    int changing = 0;
    int unchanged = 0;
    int errors = 0;
    const auto &units = plan.units();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const FleetPlan::Unit &unit = units[i];
        // Falls back to the unit's place in the plan when indexes is shorter.
        const QString name = unitName(indexes.value(int(i), int(i)), unit.entry);
        if (!unit.error.isEmpty()) {
            ++errors;
            lines << name + colon() + StringTable::format(IDS_FLEET_ERROR, {unit.error});
            continue;
        }
        const QString text = changes(unit.changes());
        if (text.isEmpty()) {
            ++unchanged;
            lines << name + colon() + StringTable::load(IDS_FLEET_UNCHANGED_UNIT);
            continue;
        }
        ++changing;
        lines << name + colon() + text;
    }
    // Put in front last, as the counts are known only now: five units with one error and one
    // unchanged give 5, 3, 1, 1.
    lines.prepend(StringTable::format(IDS_FLEET_PREVIEW_HEAD,
                                      {int(units.size()), changing, unchanged, errors}));
    return lines;
}
