#include "ResetCommand.h"

#include "CtlSession.h"
#include "ExchangeRunner.h"
#include "ResetConfirmation.h"

#include "core/net/MacAddress.h"
#include "core/os/ConsolePassword.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/ResultCodes.h"

#include <optional>

ResetCommand::ResetCommand()
    : CtlCommand(QStringLiteral("reset"), QStringLiteral("MAC"),
                 QStringLiteral("return the unit with this MAC to its factory settings\n"
                                "(asks first when standard input is a terminal; --yes does not)")),
      m_yesOption(QStringLiteral("yes"), QStringLiteral("reset: do not ask for confirmation."))
{}

QList<QCommandLineOption> ResetCommand::options() const
{
    return {m_yesOption};
}

int ResetCommand::run(CtlSession &session, const QStringList &arguments)
{
    const auto mac = MacAddress::parse(arguments.first());
    if (!mac)
        return CtlSession::badArguments(
            QStringLiteral("reset needs a MAC address like 00:11:22:33:44:55"));
    if (const QString error = CtlSession::notUnitError(*mac); !error.isEmpty())
        return CtlSession::badArguments(error);
    if (!session.chooseInterface())
        return CtlSession::exitStatus(RESULT_NO_HOST);
    if (ResetConfirmation::mustAsk(session.isSet(m_yesOption),
                                   ConsolePassword::inputIsTerminal()) &&
        !ResetConfirmation::ask(mac->toString())) {
        return CtlSession::failed(RESULT_ABORTED, QStringLiteral("reset not confirmed"));
    }

    // With search targets the unit may sit behind a router, where no broadcast goes: it is
    // searched for first (with the search password) and, when a target found it, reset by
    // its address. Otherwise, or when it does not answer, by broadcast as always.
    std::optional<DeviceEntry> routed;
    if (session.targetsGiven()) {
        session.setMac(*mac);
        int status = 0;
        const auto searched = session.search(true, status);
        if (!searched)
            return status;
        const ExchangeContext &context = session.context();
        if (*searched == RESULT_OK && context.DeviceCount > 0 &&
            context.DeviceTable[0].reachedByUnicast)
            routed = context.DeviceTable[0];
    }
    const int result = factoryReset(session, *mac, routed ? &*routed : nullptr);
    Journal::Record record;
    record.operation = QStringLiteral("reset");
    record.mac = *mac;
    record.pcAddress = routed ? routed->hostIpAddress : session.context().SelectedHostIp.load();
    record.result = result;
    session.journal(record);
    if (result != RESULT_OK)
        return CtlSession::failed(result, QStringLiteral("reset"));
    CtlSession::printLine(QStringLiteral("%1 reset to factory settings").arg(mac->toString()));
    return 0;
}

int ResetCommand::factoryReset(CtlSession &session, const MacAddress &mac,
                               const DeviceEntry *routed)
{
    // Without a unit found behind a router, the request goes to the broadcast address.
    FactoryResetOperation reset(mac, routed, routed == nullptr);
    ExchangeRunner runner;
    return runner.run(session.context(), reset);
}
