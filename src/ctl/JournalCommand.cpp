#include "JournalCommand.h"

#include "CtlOutput.h"
#include "CtlSession.h"
#include "JsonSchema.h"

#include "core/net/MacAddress.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/Journal.h"

#include <QJsonArray>
#include <QVariant>

namespace {

QString valueText(const QJsonValue &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    if (value.isString() || value.isDouble() || value.isBool())
        return value.toVariant().toString();
    return QStringLiteral("-");
}

QString textOf(const QJsonObject &entry, const char *key)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    return value.isString() && !value.toString().isEmpty() ? value.toString() : QStringLiteral("-");
}

} // namespace

JournalCommand::JournalCommand()
    : CtlCommand(QStringLiteral("journal"), QString(),
                 QStringLiteral("what the tool and nq48ctl wrote, updated and reset, one line\n"
                                "each (with --mac only that unit's; --json as a document)"))
{}

QString JournalCommand::entryLine(const QJsonObject &entry)
{
    QStringList changes;
    for (const QJsonValue &value : entry.value(QStringLiteral("changes")).toArray()) {
        const QJsonObject change = value.toObject();
        const QString field = change.value(QStringLiteral("field")).toString();
        if (change.contains(QStringLiteral("change")))
            changes << QStringLiteral("%1 %2").arg(
                field, change.value(QStringLiteral("change")).toString());
        else
            changes << QStringLiteral("%1 %2 -> %3")
                           .arg(field, valueText(change.value(QStringLiteral("before"))),
                                valueText(change.value(QStringLiteral("after"))));
    }
    QString line =
        QStringLiteral("%1 %2 %3 %4 %5 %6 (%7)")
            .arg(textOf(entry, "time"), textOf(entry, "user"), textOf(entry, "pcAddress"),
                 textOf(entry, "macAddress"), textOf(entry, "operation"),
                 textOf(entry, "resultName"), valueText(entry.value(QStringLiteral("result"))));
    if (!changes.isEmpty())
        line += QStringLiteral(": ") + changes.join(QStringLiteral(", "));
    return line;
}

int JournalCommand::run(CtlSession &session, const QStringList &)
{
    const Journal journal(session.context().journalFile);
    QString error;
    const auto contents = journal.read(&session.context().AbortFlag, error);
    if (!contents) {
        CtlSession::printError(QStringLiteral("cannot read the journal %1").arg(error));
        return CtlSession::ExitFailed;
    }
    QJsonArray entries;
    for (const QJsonObject &entry : contents->entries) {
        if (session.mac()) {
            const auto mac =
                MacAddress::parse(entry.value(QStringLiteral("macAddress")).toString());
            if (!mac || *mac != *session.mac())
                continue;
        }
        entries.append(entry);
    }
    if (session.json()) {
        CtlOutput::line(JsonSchema::text(
            QJsonObject{{QStringLiteral("schema"), QLatin1String(JsonSchema::Version)},
                        {QStringLiteral("journal"), session.context().journalFile},
                        {QStringLiteral("entries"), entries}}));
    } else {
        for (const QJsonValue &entry : entries)
            CtlSession::printLine(entryLine(entry.toObject()));
    }
    if (contents->skipped > 0)
        CtlSession::printError(
            QStringLiteral("%1 lines of the journal are no entries and were passed over")
                .arg(contents->skipped));
    return 0;
}
