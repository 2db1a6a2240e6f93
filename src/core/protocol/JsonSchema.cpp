/*
 * Builds the JSON documents of the nq48ctl schema and reads JSON objects back from files. The two
 * builders stamp the version under the same key that hasVersion() compares. readObject() judges
 * only size and syntax, so a caller that needs the version must ask hasVersion() itself.
 */
#include "JsonSchema.h"

#include "core/os/RawFile.h"
#include "core/protocol/BlockFields.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
const QString SchemaKey = QStringLiteral("schema");
}

QJsonObject JsonSchema::unit(const DeviceInfoBlock &block)
{
    QJsonObject document = BlockFields::toJson(block);
    // Set after the fields, so the version wins over a "schema" entry that toJson() might bring.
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

std::optional<QJsonObject> JsonSchema::readObject(const QString &path, const std::atomic<int> *stop,
                                                  qint64 maxSize, const QString &what,
                                                  QString &error)
{
    RawFile file;
    file.setStopFlag(stop);
    std::optional<QByteArray> bytes;
    // One byte beyond the limit is asked for, so that a file of exactly maxSize bytes passes and a
    // longer one shows itself without being read whole. A failed open and a failed read both leave
    // bytes empty and share the error below.
    if (file.open(path))
        bytes = file.readUpTo(maxSize + 1);
    if (!bytes) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorText());
        return std::nullopt;
    }
    if (bytes->size() > maxSize) {
        error = QStringLiteral("%1 is too large to be %2").arg(path, what);
        return std::nullopt;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return std::nullopt;
    }
    return document.object();
}

// A missing "schema", or one that is not a string, reads as an empty string and so does not match.
bool JsonSchema::hasVersion(const QJsonObject &document)
{
    return document.value(SchemaKey).toString() == QLatin1String(Version);
}

QByteArray JsonSchema::text(const QJsonObject &document)
{
    // The indented form ends in a line break, which trimmed() takes off; the caller adds its own
    // where it needs one.
    return QJsonDocument(document).toJson(QJsonDocument::Indented).trimmed();
}
