#include "BackupFile.h"

#include "BlockFields.h"
#include "JsonSchema.h"

#include "DeviceFieldRules.h"
#include "core/net/MacAddress.h"
#include "core/os/SaveFile.h"

#include <cmath>

namespace {

// A backup takes a few kilobytes; anything far larger is not one.
constexpr qint64 MaxBackupSize = 1 << 20;

// The settings of a backup that are read-only on the unit.
const char *const ReadOnlyKeys[] = {"schema", "macAddress", "firmware", "deviceType",
                                    "baudRateCode"};

// What a field's JSON value must be, as the schema gives it: numbers are numbers,
// switches true or false, the rest strings; a choice is its name or its code.
QString typeError(const DeviceFieldRules::Rule &rule, const QString &name, const QJsonValue &value)
{
    using Kind = DeviceFieldRules::Kind;
    switch (rule.kind) {
    case Kind::Number:
    case Kind::BaudRate:
        return value.isDouble()
                   ? QString()
                   : QStringLiteral("%1 in the backup must be a JSON number").arg(name);
    case Kind::Flag:
        return value.isBool() ? QString()
                              : QStringLiteral("%1 in the backup must be true or false").arg(name);
    case Kind::Choice:
        return value.isString() || value.isDouble()
                   ? QString()
                   : QStringLiteral("%1 in the backup must be a name or a number").arg(name);
    default:
        return value.isString() ? QString()
                                : QStringLiteral("%1 in the backup must be a string").arg(name);
    }
}

// The value as the text that nq48ctl set takes; nullopt when it has no such form.
std::optional<QByteArray> assignmentText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return QByteArray(value.toBool() ? "1" : "0");
    case QJsonValue::Double: {
        // Every field fits in 32 bits; the bound keeps the conversion defined.
        const double number = value.toDouble();
        if (!(number >= 0 && number <= 4294967295.0) || number != std::floor(number))
            return std::nullopt;
        return QByteArray::number(qint64(number));
    }
    case QJsonValue::String: {
        const QByteArray text = value.toString().toLatin1();
        if (QString::fromLatin1(text) != value.toString())
            return std::nullopt;
        return text;
    }
    default:
        return std::nullopt;
    }
}

QString secretText(const DeviceInfoBlock &block, const QString &name)
{
    const DeviceInfoBlock::Field field = name == QLatin1String("searchPassword")
                                             ? DeviceInfoBlock::searchPassword
                                             : DeviceInfoBlock::connectPassword;
    return block.readText(field);
}

} // namespace

QJsonObject BackupFile::content(const DeviceInfoBlock &original, bool includeSecrets)
{
    QJsonObject document = JsonSchema::unit(original);
    if (includeSecrets) {
        for (const QString &name :
             {QStringLiteral("searchPassword"), QStringLiteral("connectPassword")})
            document.insert(name, secretText(original, name));
    }
    return document;
}

QString BackupFile::fileName(const MacAddress &mac)
{
    return mac.toString().replace(QLatin1Char(':'), QLatin1Char('-')) + QStringLiteral(".json");
}

QString BackupFile::write(const QString &path, const QJsonObject &content, bool secretsInside,
                          const std::atomic<int> *stop)
{
    SaveFile file;
    file.setStopFlag(stop);
    if (!file.open(path, secretsInside))
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorText());
    const QByteArray text = JsonSchema::text(content) + '\n';
    if (!file.write(text.constData(), text.size()) || !file.commit())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorText());
    return QString();
}

std::optional<QJsonObject> BackupFile::read(const QString &path, const std::atomic<int> *stop,
                                            QString &error)
{
    const auto read =
        JsonSchema::readObject(path, stop, MaxBackupSize, QStringLiteral("a backup"), error);
    if (!read)
        return std::nullopt;
    const QJsonObject &object = *read;
    if (!JsonSchema::hasVersion(object)) {
        error = QStringLiteral("%1 is not a backup of schema %2")
                    .arg(path, QLatin1String(JsonSchema::Version));
        return std::nullopt;
    }
    if (!MacAddress::parse(object.value(QStringLiteral("macAddress")).toString())) {
        error = QStringLiteral("%1 has no valid macAddress").arg(path);
        return std::nullopt;
    }
    return object;
}

QString BackupFile::apply(const QJsonObject &backup, DeviceInfoBlock &block, bool extendedAllowed)
{
    QStringList known;
    for (const char *key : ReadOnlyKeys)
        known << QLatin1String(key);

    DeviceInfoBlock result = block;
    for (QString name : BlockFields::names()) {
        const bool extended = name.endsWith(QLatin1Char('*'));
        if (extended)
            name.chop(1);
        known << name;
        if (BlockFields::isSecret(name)) {
            // Without secrets the backup only says whether one was set: kept as it is.
            known << name + QStringLiteral("Set");
            if (!backup.contains(name))
                continue;
        } else if (!backup.contains(name)) {
            return QStringLiteral("the backup has no %1").arg(name);
        }
        const QJsonValue value = backup.value(name);
        // A baud rate code the tool does not know stays as the unit has it.
        if (name == QLatin1String("baudRate") && value.isNull())
            continue;
        if (const QString error = typeError(*DeviceFieldRules::find(name), name, value);
            !error.isEmpty())
            return error;
        const auto text = assignmentText(value);
        if (!text)
            return QStringLiteral("%1 in the backup has a value of the wrong kind").arg(name);

        // The rules of set, on the unit's block: what they store tells whether it changes.
        DeviceInfoBlock trial = result;
        const QString error = BlockFields::assign(trial, name, *text, true);
        if (!error.isEmpty())
            return error;
        const bool unchanged =
            BlockFields::isSecret(name)
                ? secretText(result, name) == QString::fromLatin1(*text)
                : BlockFields::toJson(result).value(name) == BlockFields::toJson(trial).value(name);
        if (unchanged)
            continue; // the unit's own bytes stay, whatever padding they have
        if (extended && !extendedAllowed)
            return BlockFields::assign(trial, name, *text, false);
        result = trial;
    }
    for (auto it = backup.begin(); it != backup.end(); ++it) {
        if (!known.contains(it.key()))
            return QStringLiteral("unknown field '%1' in the backup").arg(it.key());
    }
    block = result;
    return QString();
}
