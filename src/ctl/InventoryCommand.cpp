#include "InventoryCommand.h"

#include "CtlOutput.h"
#include "CtlSession.h"
#include "core/protocol/BackupFile.h"
#include "core/protocol/InventoryFile.h"
#include "core/protocol/JsonSchema.h"

#include "core/protocol/ExchangeContext.h"

#include <QJsonArray>
#include <QVariant>

namespace {

QString valueText(const QJsonValue &value)
{
    if (value.isNull() || value.isUndefined())
        return QStringLiteral("null");
    return value.toVariant().toString();
}

QString text(const QJsonObject &object, const char *key)
{
    return valueText(object.value(QLatin1String(key)));
}

QList<const DeviceEntry *> foundUnits(const ExchangeContext &context)
{
    QList<const DeviceEntry *> units;
    for (int i = 0; i < context.DeviceCount; ++i)
        units << &context.DeviceTable[std::size_t(i)];
    return units;
}

} // namespace

InventoryCommand::InventoryCommand()
    : CtlCommand(QStringLiteral("inventory"), QStringLiteral("save|check FILE"),
                 QStringLiteral("save: record every unit that answers (settings, firmware);\n"
                                "check: compare a fresh search with the record: missing,\n"
                                "unexpected and drifted units, other firmware, shared\n"
                                "addresses (exit status 10 when anything differs)"))
{}

QString InventoryCommand::argumentError(const QStringList &arguments) const
{
    if (arguments.size() != 2 ||
        (arguments.first() != QLatin1String("save") && arguments.first() != QLatin1String("check")))
        return QStringLiteral("inventory takes save FILE or check FILE (see --help)");
    return QString();
}

int InventoryCommand::run(CtlSession &session, const QStringList &arguments)
{
    // Every unit belongs to the record; one named alone would make the others missing.
    if (session.mac())
        return CtlSession::badArguments(
            QStringLiteral("inventory works on every unit that answers; leave out --mac"));
    if (arguments.first() == QLatin1String("save"))
        return save(session, arguments.last());
    return check(session, arguments.last());
}

int InventoryCommand::save(CtlSession &session, const QString &path)
{
    int status = 0;
    const auto result = session.search(false, status);
    if (!result)
        return status;
    // A record of a search cut short would pass units off as missing later.
    if (const int failure = session.searchStatus(*result))
        return failure;
    const QList<const DeviceEntry *> units = foundUnits(session.context());
    const QString error =
        BackupFile::write(path, InventoryFile::content(units), false, &session.context().AbortFlag);
    if (!error.isEmpty()) {
        CtlSession::printError(error);
        return CtlSession::ExitFailed;
    }
    if (units.isEmpty())
        CtlSession::printError(QStringLiteral("no unit answered the search"));
    CtlSession::printLine(QStringLiteral("%1 units recorded in %2").arg(units.size()).arg(path));
    return 0;
}

int InventoryCommand::check(CtlSession &session, const QString &path)
{
    // The record first: nothing is sent for a file that is not one.
    QString error;
    const auto recorded = InventoryFile::read(path, &session.context().AbortFlag, error);
    if (!recorded)
        return CtlSession::badArguments(error);
    int status = 0;
    const auto result = session.search(false, status);
    if (!result)
        return status;
    if (const int failure = session.searchStatus(*result))
        return failure;
    QJsonObject report = InventoryFile::compare(*recorded, foundUnits(session.context()));
    if (session.json()) {
        report.insert(QStringLiteral("inventory"), path);
        CtlOutput::line(JsonSchema::text(report));
    } else {
        const QStringList lines = differenceLines(report);
        for (const QString &line : lines)
            CtlSession::printLine(line);
        if (lines.isEmpty())
            CtlSession::printLine(
                QStringLiteral("%1 units as recorded in %2").arg(recorded->size()).arg(path));
    }
    return report.value(QStringLiteral("differs")).toBool() ? ExitDiffers : 0;
}

QStringList InventoryCommand::differenceLines(const QJsonObject &report)
{
    QStringList lines;
    const auto each = [&report](const char *key) {
        return report.value(QLatin1String(key)).toArray();
    };
    for (const QJsonValue &value : each("missing")) {
        const QJsonObject unit = value.toObject();
        lines << QStringLiteral("missing: %1 (recorded at %2)")
                     .arg(text(unit, "macAddress"), text(unit, "ipAddress"));
    }
    for (const QJsonValue &value : each("unexpected")) {
        const QJsonObject unit = value.toObject();
        lines << QStringLiteral("unexpected: %1 at %2")
                     .arg(text(unit, "macAddress"), text(unit, "ipAddress"));
    }
    for (const QJsonValue &value : each("drifted")) {
        const QJsonObject change = value.toObject();
        lines << QStringLiteral("drifted: %1 %2: %3 -> %4")
                     .arg(text(change, "macAddress"), text(change, "field"),
                          text(change, "recorded"), text(change, "now"));
    }
    for (const QJsonValue &value : each("firmware")) {
        const QJsonObject change = value.toObject();
        lines << QStringLiteral("firmware: %1 recorded %2, now %3")
                     .arg(text(change, "macAddress"), text(change, "recorded"),
                          text(change, "now"));
    }
    for (const QJsonValue &value : each("duplicateAddresses")) {
        const QJsonObject shared = value.toObject();
        QStringList macs;
        for (const QJsonValue &mac : shared.value(QStringLiteral("macAddresses")).toArray())
            macs << mac.toString();
        lines << QStringLiteral("duplicate address: %1 has %2")
                     .arg(text(shared, "ipAddress"), macs.join(QStringLiteral(", ")));
    }
    return lines;
}
