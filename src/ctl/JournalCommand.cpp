#include "JournalCommand.h"

#include "CtlOutput.h"
#include "CtlSession.h"
#include "core/protocol/JsonSchema.h"

#include "core/net/MacAddress.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/Journal.h"

#include <QJsonArray>

JournalCommand::JournalCommand()
    : CtlCommand(QStringLiteral("journal"), QString(),
                 QStringLiteral("what the tool and nq48ctl wrote, updated and reset, one line\n"
                                "each (with --mac only that unit's; --json as a document)"))
{}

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
            CtlSession::printLine(Journal::entryText(entry.toObject()));
    }
    if (contents->skipped > 0)
        CtlSession::printError(
            QStringLiteral("%1 lines of the journal are no entries and were passed over")
                .arg(contents->skipped));
    return 0;
}
