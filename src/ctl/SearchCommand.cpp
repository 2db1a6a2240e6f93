#include "SearchCommand.h"

#include "CtlOutput.h"
#include "CtlSession.h"
#include "SearchExplanation.h"
#include "core/protocol/JsonSchema.h"

#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/ExchangeSockets.h"

SearchCommand::SearchCommand()
    : CtlCommand(QStringLiteral("search"), QString(),
                 QStringLiteral("list the units that answer (MAC, address, firmware, PC address)")),
      m_oneOption(QStringLiteral("one"),
                  QStringLiteral("search: stop at the first unit that answers.")),
      m_explainOption(QStringLiteral("explain"),
                      QStringLiteral("search: also tell, per PC address and for the targets, "
                                     "what was sent, what came back and why answers were "
                                     "dropped; units outside their PC's subnet and shared "
                                     "addresses."))
{}

QList<QCommandLineOption> SearchCommand::options() const
{
    return {m_oneOption, m_explainOption};
}

int SearchCommand::run(CtlSession &session, const QStringList &)
{
    int status = 0;
    const auto result = session.search(session.isSet(m_oneOption), status);
    if (!result)
        return status;
    const ExchangeContext &context = session.context();
    const bool explain = session.isSet(m_explainOption);
    const SearchExplanation explanation(session.lastReport(), context,
                                        explain ? FirewallCheck::check(ExchangeSockets::DevicePort)
                                                : std::vector<FirewallCheck::Finding>());
    // What was found before an error or a stop is still listed.
    if (session.json()) {
        QList<const DeviceEntry *> entries;
        for (int i = 0; i < context.DeviceCount; ++i)
            entries << &context.DeviceTable[std::size_t(i)];
        QJsonObject document = JsonSchema::searchResult(entries);
        if (explain)
            document.insert(QStringLiteral("explain"), explanation.json());
        CtlOutput::line(JsonSchema::text(document));
    }
    for (int i = 0; i < context.DeviceCount && !session.json(); ++i) {
        const DeviceEntry &entry = context.DeviceTable[std::size_t(i)];
        CtlSession::printLine(QStringLiteral("%1 %2 %3 %4.%5 %6")
                                  .arg(i + 1)
                                  .arg(entry.macAddress.toString(), entry.ipAddress.toString())
                                  .arg(entry.firmwareMajor)
                                  .arg(entry.firmwareMinor)
                                  .arg(entry.hostIpAddress.toString()));
    }
    if (explain && !session.json()) {
        for (const QString &line : explanation.lines())
            CtlSession::printLine(QStringLiteral("# ") + line);
    }
    if (const int failure = session.searchStatus(*result))
        return failure;
    if (context.DeviceCount == 0)
        CtlSession::printError(QStringLiteral("no unit answered the search"));
    return 0;
}
