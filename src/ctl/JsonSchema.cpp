#include "JsonSchema.h"

#include "core/protocol/BlockFields.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
const QString SchemaKey = QStringLiteral("schema");
}

QJsonObject JsonSchema::unit(const DeviceInfoBlock &block)
{
    QJsonObject document = BlockFields::toJson(block);
    document.insert(SchemaKey, QLatin1String(Version));
    return document;
}

QJsonObject JsonSchema::searchResult(const QList<const DeviceEntry *> &entries)
{
    QJsonArray units;
    for (const DeviceEntry *entry : entries) {
        units.append(QJsonObject{
            {QStringLiteral("macAddress"), entry->macAddress.toString()},
            {QStringLiteral("ipAddress"), entry->ipAddress.toString()},
            {QStringLiteral("firmware"),
             QStringLiteral("%1.%2").arg(entry->firmwareMajor).arg(entry->firmwareMinor)},
            {QStringLiteral("pcAddress"), entry->hostIpAddress.toString()},
        });
    }
    return QJsonObject{{SchemaKey, QLatin1String(Version)}, {QStringLiteral("units"), units}};
}

bool JsonSchema::hasVersion(const QJsonObject &document)
{
    // A missing or non-string schema reads as an empty string, which differs from Version, so the
    // answer is false.
    return document.value(SchemaKey).toString() == QLatin1String(Version);
}

QByteArray JsonSchema::text(const QJsonObject &document)
{
    // Indented output ends with a newline; trimmed() drops it and leaves the line end to the
    // caller.
    return QJsonDocument(document).toJson(QJsonDocument::Indented).trimmed();
}
