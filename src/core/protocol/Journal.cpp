/*
 * Keeps a journal of operations on units as one JSON object per line, and turns entries into text
 * for display. append() builds a line from a record through line() and adds it to the file; read()
 * goes through the file in chunks and returns the entries it can use with a count of those it
 * skipped. Both hold to MaxLineLength, so a line written within the limit is also read back.
 * changes() supplies the list of changed settings that a record carries, and never puts a
 * password's text in it.
 */
#include "Journal.h"

#include "BlockFields.h"
#include "DeviceFieldRules.h"
#include "ResultCodes.h"
#include "core/os/AppendFile.h"
#include "core/os/RawFile.h"
#include "core/os/UserName.h"
#include "core/settings/SettingsStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QVariant>

namespace {

// In characters; it also caps the program and operation names, not only the user.
constexpr qsizetype UserNameLimit = 256;
constexpr qint64 ReadChunk = 1 << 20;

bool isPassword(const DeviceFieldRules::Rule &rule)
{
    // Recognized by the place in the block, so renaming a rule cannot bring a password into the
    // journal.
    return rule.field.offset == DeviceInfoBlock::searchPassword.offset ||
           rule.field.offset == DeviceInfoBlock::connectPassword.offset;
}

// ISO 8601 with the offset always as +hh:mm, also for UTC.
QString timeText(const QDateTime &time)
{
    const int offset = time.offsetFromUtc();
    // The sign is taken off before dividing, so hours and minutes both come out positive. An
    // offset of -19800 seconds gives 330 minutes, written as -05:30.
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral("%1%2:%3")
               .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray compact(const QJsonObject &object)
{
    // Compact JSON has no line breaks, and those inside strings are escaped, so the one added here
    // is the only one and ends the entry.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

bool isEntry(const QJsonObject &object)
{
    // Only these members are required. An entry without the others is still accepted, and
    // entryText() shows a dash in their place.
    return object.value(QStringLiteral("time")).isString() &&
           object.value(QStringLiteral("operation")).isString() &&
           object.value(QStringLiteral("macAddress")).isString();
}

QString valueText(const QJsonValue &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    if (value.isString() || value.isDouble() || value.isBool())
        return value.toVariant().toString();
    // Reached for a missing value, an array or an object; a JSON null is told apart above as the
    // word null.
    return QStringLiteral("-");
}

QString textOf(const QJsonObject &entry, const char *key)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    return value.isString() && !value.toString().isEmpty() ? value.toString() : QStringLiteral("-");
}

} // namespace

QString Journal::userDataFile()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a data directory the path is empty, which append() and read() take as no journal.
    if (data.isEmpty())
        return QString();
    return data + QStringLiteral("/%1/%2/journal.jsonl")
                      .arg(QLatin1String(SettingsStore::Vendor),
                           QLatin1String(SettingsStore::Application));
}

Journal::Record Journal::firmwareRecord(const DeviceEntry &entry, qsizetype imageBytes, int result)
{
    return {QStringLiteral("firmware"),
            entry.macAddress,
            entry.hostIpAddress,
            {},
            result,
            {{QStringLiteral("firmwareBefore"),
              QStringLiteral("%1.%2").arg(entry.firmwareMajor).arg(entry.firmwareMinor)},
             {QStringLiteral("imageBytes"), double(imageBytes)}}};
}

// Lists what differs between two blocks, in the order of the field rules. Passwords are compared
// in the blocks themselves, because the JSON form tells only whether one is set and would hide a
// change from one to another. Their entries say just that they changed, without before and after.
QJsonArray Journal::changes(const DeviceInfoBlock &before, const DeviceInfoBlock &after)
{
    const QJsonObject old = BlockFields::toJson(before);
    const QJsonObject now = BlockFields::toJson(after);
    QJsonArray list;
    for (const DeviceFieldRules::Rule &rule : DeviceFieldRules::all()) {
        const QString name = QString::fromLatin1(rule.name);
        if (isPassword(rule)) {
            if (before.readText(rule.field) != after.readText(rule.field))
                list.append(QJsonObject{{QStringLiteral("field"), name},
                                        {QStringLiteral("change"), QStringLiteral("changed")}});
            continue;
        }
        // A baud rate the tool does not know is null on both sides: its code tells.
        const QString key = rule.kind == DeviceFieldRules::Kind::BaudRate &&
                                    old.value(name).isNull() && now.value(name).isNull()
                                ? QStringLiteral("baudRateCode")
                                : name;
        if (old.value(key) != now.value(key))
            list.append(QJsonObject{{QStringLiteral("field"), key},
                                    {QStringLiteral("before"), old.value(key)},
                                    {QStringLiteral("after"), now.value(key)}});
    }
    return list;
}

QString Journal::resultName(int code)
{
    switch (code) {
    case RESULT_OK:
        return QStringLiteral("RESULT_OK");
    case RESULT_ERR_SOCKET:
        return QStringLiteral("RESULT_ERR_SOCKET");
    case RESULT_ERR_SOCKOPT:
        return QStringLiteral("RESULT_ERR_SOCKOPT");
    case RESULT_ERR_BIND:
        return QStringLiteral("RESULT_ERR_BIND");
    case RESULT_ERR_SEND:
        return QStringLiteral("RESULT_ERR_SEND");
    case RESULT_ABORTED:
        return QStringLiteral("RESULT_ABORTED");
    case RESULT_ERR_CONNECT:
        return QStringLiteral("RESULT_ERR_CONNECT");
    case RESULT_NO_REPLY:
        return QStringLiteral("RESULT_NO_REPLY");
    case RESULT_NO_HOST:
        return QStringLiteral("RESULT_NO_HOST");
    case RESULT_FAILED:
        return QStringLiteral("RESULT_FAILED");
    default:
        // A code without a case above keeps its number: 99 would become RESULT_99.
        return QStringLiteral("RESULT_%1").arg(code);
    }
}

QByteArray Journal::line(const Record &record, const QDateTime &time, const QString &user,
                         const QString &program)
{
    // The details go in first, so the fixed members below win over a detail of the same name.
    // Details should still not use those names, as the shortening below removes every key found in
    // them.
    QJsonObject object = record.details;
    object.insert(QStringLiteral("time"), timeText(time));
    // The names are capped because they stay in the shortened line too, where nothing else would
    // limit their length.
    object.insert(QStringLiteral("user"), user.left(UserNameLimit));
    object.insert(QStringLiteral("program"), program.left(UserNameLimit));
    // An address of zero is written as null, so a reader can tell that none was known.
    object.insert(QStringLiteral("pcAddress"), record.pcAddress == Ipv4Address()
                                                   ? QJsonValue()
                                                   : QJsonValue(record.pcAddress.toString()));
    object.insert(QStringLiteral("macAddress"), record.mac.toString());
    object.insert(QStringLiteral("operation"), record.operation.left(UserNameLimit));
    object.insert(QStringLiteral("changes"), record.changes);
    object.insert(QStringLiteral("result"), record.result);
    object.insert(QStringLiteral("resultName"), resultName(record.result));
    QByteArray text = compact(object);
    // Too long for read() to take back: the changes and details are dropped, and changesLeftOut
    // records how many changes there were. What remains still says who did what to which unit, and
    // with what result.
    if (text.size() > MaxLineLength) {
        object.insert(QStringLiteral("changes"), QJsonArray());
        object.insert(QStringLiteral("changesLeftOut"), int(record.changes.size()));
        for (auto it = record.details.begin(); it != record.details.end(); ++it)
            object.remove(it.key());
        text = compact(object);
    }
    return text;
}

QString Journal::append(const Record &record) const
{
    // No path means that no journal is kept, which counts as success: an empty string is returned,
    // as after a completed write.
    if (m_path.isEmpty())
        return QString();
    const QByteArray text = line(record, QDateTime::currentDateTime(), UserName::current(),
                                 QCoreApplication::applicationName());
    AppendFile file;
    if (!file.append(m_path, text))
        return QStringLiteral("%1: %2").arg(m_path, file.errorText());
    return QString();
}

std::optional<Journal::Contents> Journal::read(const std::atomic<int> *stop, QString &error) const
{
    Contents contents;
    // A journal not yet written is an empty one, not an error.
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return contents;
    RawFile file;
    // Set before opening, so the stop flag is in place for everything the file object does.
    file.setStopFlag(stop);
    if (!file.open(m_path)) {
        error = QStringLiteral("%1: %2").arg(m_path, file.errorText());
        return std::nullopt;
    }
    // The part of the current line read so far; it carries over from one chunk to the next.
    QByteArray pending;
    bool overlong = false; // the line being read is past the limit: skipped to its end
    // Blank lines are passed over without being counted. Text that is not JSON, or an object that
    // is no entry, only adds to skipped, so one damaged line does not cost the rest.
    const auto take = [&](const QByteArray &lineText) {
        if (lineText.trimmed().isEmpty())
            return;
        const QJsonDocument document = QJsonDocument::fromJson(lineText);
        if (document.isObject() && isEntry(document.object()))
            contents.entries.append(document.object());
        else
            ++contents.skipped;
    };
    for (;;) {
        const auto chunk = file.readUpTo(ReadChunk);
        // A read that fails gives up the entries gathered so far, so a partial journal is never
        // returned as a whole one.
        if (!chunk) {
            error = QStringLiteral("%1: %2").arg(m_path, file.errorText());
            return std::nullopt;
        }
        if (chunk->isEmpty())
            break;
        qsizetype start = 0;
        for (;;) {
            // With a chunk of "ab", a line break and "cd", the first pass takes "ab" and sets
            // start to 3. The second finds no break, adds "cd" to pending and leaves the loop for
            // the next chunk.
            const qsizetype end = chunk->indexOf('\n', start);
            const qsizetype cut = end < 0 ? chunk->size() : end;
            if (!overlong)
                pending += chunk->mid(start, cut - start);
            // The limit in line() includes the line break, which is not in pending, so an entry
            // within that limit is at most MaxLineLength - 1 here. Clearing pending keeps a huge
            // line from filling the memory, as nothing more of it is added.
            if (pending.size() >= MaxLineLength) {
                overlong = true;
                pending.clear();
            }
            if (end < 0)
                break;
            if (overlong)
                ++contents.skipped;
            else
                take(pending);
            pending.clear();
            overlong = false;
            start = end + 1;
        }
    }
    // The last line may have no line break. After a file that ends with one, pending is empty and
    // take() ignores it.
    if (overlong)
        ++contents.skipped;
    else
        take(pending);
    return contents;
}

QStringList Journal::changesText(const QJsonArray &list)
{
    QStringList changes;
    for (const QJsonValue &value : list) {
        const QJsonObject change = value.toObject();
        const QString field = change.value(QStringLiteral("field")).toString();
        // The form changes() uses for passwords, giving a text such as "searchPassword changed";
        // other fields show both values around an arrow.
        if (change.contains(QStringLiteral("change")))
            changes << QStringLiteral("%1 %2").arg(
                field, change.value(QStringLiteral("change")).toString());
        else
            changes << QStringLiteral("%1 %2 -> %3")
                           .arg(field, valueText(change.value(QStringLiteral("before"))),
                                valueText(change.value(QStringLiteral("after"))));
    }
    return changes;
}

QString Journal::entryText(const QJsonObject &entry)
{
    const QStringList changes = changesText(entry.value(QStringLiteral("changes")).toArray());
    // A single arg() call fills all markers at once, so a user name that contains a percent sign
    // and a digit is not taken for a marker.
    QString line =
        QStringLiteral("%1 %2 %3 %4 %5 %6 (%7)")
            .arg(textOf(entry, "time"), textOf(entry, "user"), textOf(entry, "pcAddress"),
                 textOf(entry, "macAddress"), textOf(entry, "operation"),
                 textOf(entry, "resultName"), valueText(entry.value(QStringLiteral("result"))));
    // An entry without changes, such as a firmware one or one shortened for its length, ends after
    // the result code.
    if (!changes.isEmpty())
        line += QStringLiteral(": ") + changes.join(QStringLiteral(", "));
    return line;
}
