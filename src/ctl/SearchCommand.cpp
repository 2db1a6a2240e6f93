/*
 * Runs one search and prints the units in the context's device table, as numbered text lines or as
 * one JSON document. The listing comes before the result code is judged, so a failed search can
 * print units and still end with a failure status. A good search that finds nothing prints a
 * message but ends with 0.
 */
#include "SearchCommand.h"

#include "CtlOutput.h"
#include "CtlSession.h"
#include "JsonSchema.h"

#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"
#include "core/protocol/ExchangeContext.h"

SearchCommand::SearchCommand()
    : CtlCommand(QStringLiteral("search"), QString(),
                 QStringLiteral("list the units that answer (MAC, address, firmware, PC address)")),
      m_oneOption(QStringLiteral("one"),
                  QStringLiteral("search: stop at the first unit that answers.")),
      m_jsonOption(QStringLiteral("json"),
                   QStringLiteral("search: print the units as JSON (schema nq48ctl/1)."))
{}

QList<QCommandLineOption> SearchCommand::options() const
{
    return {m_oneOption, m_jsonOption};
}

int SearchCommand::run(CtlSession &session, const QStringList &)
{
    int status = 0;
    const auto result = session.search(session.isSet(m_oneOption), status);
    // nullopt means there is no result to judge and status already holds the exit status; a result
    // code, even a bad one, goes on to the listing and then to searchStatus.
    if (!result)
        return status;
    const ExchangeContext &context = session.context();
    // What was found before an error or a stop is still listed.
    if (session.isSet(m_jsonOption)) {
        QList<const DeviceEntry *> entries;
        // Only the first DeviceCount entries of the table are read as found units.
        for (int i = 0; i < context.DeviceCount; ++i)
            entries << &context.DeviceTable[std::size_t(i)];
        // Printed even with no units, as an empty array, so a reader of the JSON still gets a
        // whole document.
        CtlOutput::line(JsonSchema::text(JsonSchema::searchResult(entries)));
    }
    // The option test in the condition keeps the text listing from following the JSON.
    for (int i = 0; i < context.DeviceCount && !session.isSet(m_jsonOption); ++i) {
        const DeviceEntry &entry = context.DeviceTable[std::size_t(i)];
        CtlSession::printLine(QStringLiteral("%1 %2 %3 %4.%5 %6")
                                  .arg(i + 1)
                                  .arg(entry.macAddress.toString(), entry.ipAddress.toString())
                                  .arg(entry.firmwareMajor)
                                  .arg(entry.firmwareMinor)
                                  .arg(entry.hostIpAddress.toString()));
    }
    if (const int failure = session.searchStatus(*result))
        return failure;
    if (context.DeviceCount == 0)
        CtlSession::printError(QStringLiteral("no unit answered the search"));
    return 0;
}
