/*
 * Reads and writes a JSON object whose "devices" member maps each key to a block in hexadecimal.
 * load() takes a block only if its text survives decoding and encoding again; save() writes
 * through a temporary file, so a failed write leaves the previous contents in place. Both set
 * *error only together with a false result and keep nothing between calls.
 */
#include "SimStateFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
// Room for a changed block of every unit that one simulator can play.
constexpr qint64 MaxStateFileSize = 64 * 1024 * 1024;
} // namespace

bool SimStateFile::load(const QString &path, QHash<QString, QByteArray> &blocks, QString *error)
{
    blocks.clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    // Tested before readAll(), which would bring a file of any length into memory.
    if (file.size() > MaxStateFileSize) {
        *error = QStringLiteral("the file is larger than a state file can be");
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (document.isNull()) {
        *error = parseError.errorString();
        return false;
    }
    const QJsonValue devices = document.object().value(QStringLiteral("devices"));
    if (!document.isObject() || !devices.isObject()) {
        *error = QStringLiteral("no \"devices\" object");
        return false;
    }
    const QJsonObject table = devices.toObject();
    for (auto it = table.begin(); it != table.end(); ++it) {
        const QByteArray hex = it.value().toString().toLatin1();
        // fromHex() skips characters that are not hexadecimal instead of failing, so the result is
        // compared with the text. "1g" decodes to the one byte 01, which has the right size, but
        // encodes back as "01" and is refused. A value that is no string reads as empty text and
        // would pass both comparisons, hence isString().
        const auto decoded = QByteArray::fromHex(hex);
        if (!it.value().isString() || hex.size() != decoded.size() * 2 ||
            decoded.toHex() != hex.toLower()) {
            *error = QStringLiteral("the block of %1 is not hexadecimal").arg(it.key());
            // Drops the blocks taken before the bad one, so a failed load leaves no half-filled
            // table.
            blocks.clear();
            return false;
        }
        // Keys that differ only in case become one entry, and the later one replaces the earlier.
        blocks.insert(it.key().toUpper(), decoded);
    }
    return true;
}

bool SimStateFile::save(const QString &path, const QHash<QString, QByteArray> &blocks,
                        QString *error)
{
    QJsonObject table;
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
        table.insert(it.key(), QString::fromLatin1(it.value().toHex()));
    // Blocks hold the search and connection passwords. QSaveFile gives its temporary
    // file the permissions of the file it replaces, so that file is made owner-only
    // first, or created so when there is none.
    constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    QFile existing(path);
    if (existing.exists() ? !existing.setPermissions(OwnerOnly)
                          : !existing.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly)) {
        *error = existing.errorString();
        return false;
    }
    existing.close();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // The result of write() is not needed here: QSaveFile remembers a failed write, and commit()
    // then returns false.
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("devices"), table}}).toJson());
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
