#include "ResetCommand.h"

#include "CtlSession.h"
#include "ExchangeRunner.h"
#include "ResetConfirmation.h"

#include "core/net/MacAddress.h"
#include "core/os/ConsolePassword.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/FleetRun.h"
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

QString ResetCommand::argumentError(const QStringList &arguments) const
{
    // Without MAC the units come from --all, --units or --mac.
    return arguments.size() <= 1 ? QString() : CtlCommand::argumentError(arguments);
}

int ResetCommand::run(CtlSession &session, const QStringList &arguments)
{
    if (arguments.isEmpty()) {
        if (session.manyUnits())
            return runOnUnits(session);
        if (!session.mac())
            return CtlSession::badArguments(
                QStringLiteral("reset needs a MAC, or --all, --units or --mac"));
        return resetOne(session, *session.mac());
    }
    if (session.manyUnits() || session.mac())
        return CtlSession::badArguments(
            QStringLiteral("reset takes its units either as MAC or by --all, --units, --mac"));
    const auto mac = MacAddress::parse(arguments.first());
    if (!mac)
        return CtlSession::badArguments(
            QStringLiteral("reset needs a MAC address like 00:11:22:33:44:55"));
    if (const QString error = CtlSession::notUnitError(*mac); !error.isEmpty())
        return CtlSession::badArguments(error);
    return resetOne(session, *mac);
}

int ResetCommand::resetOne(CtlSession &session, const MacAddress &unit)
{
    const std::optional<MacAddress> mac = unit;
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

int ResetCommand::runOnUnits(CtlSession &session)
{
    if (!session.chooseInterface())
        return CtlSession::exitStatus(RESULT_NO_HOST);
    // Named units are reset by broadcast without a search, as one is; a search is needed
    // for --all, and with targets for the units behind a router.
    std::vector<MacAddress> macs = session.namedUnits();
    std::vector<std::optional<DeviceEntry>> routed(macs.size());
    if (session.allUnits() || session.targetsGiven()) {
        int status = 0;
        const auto units = session.findDevices(status);
        if (!units)
            return status;
        macs = units->macs;
        routed.assign(macs.size(), std::nullopt);
        for (std::size_t i = 0; i < macs.size(); ++i) {
            if (units->entries[i] && units->entries[i]->reachedByUnicast)
                routed[i] = units->entries[i];
        }
    }
    QStringList names;
    for (const MacAddress &mac : macs)
        names << mac.toString();
    if (session.dryRun()) {
        for (const QString &name : names)
            CtlSession::printLine(
                QStringLiteral("%1 planned: reset to factory settings").arg(name));
        return 0;
    }
    if (ResetConfirmation::mustAsk(session.isSet(m_yesOption),
                                   ConsolePassword::inputIsTerminal()) &&
        !ResetConfirmation::askMany(names))
        return CtlSession::failed(RESULT_ABORTED, QStringLiteral("reset not confirmed"));

    // One at a time: a reset is a single short exchange, and a unit just reset answers
    // from its factory address.
    FleetRun fleet({1, session.maxFailures(), false});
    const auto results = fleet.run(
        session.context(), macs,
        [&](int index) -> std::unique_ptr<DeviceOperation> {
            const auto &unit = routed[std::size_t(index)];
            return std::make_unique<FactoryResetOperation>(macs[std::size_t(index)],
                                                           unit ? &*unit : nullptr, !unit);
        },
        [&](int index, const FleetRun::UnitResult &result) {
            const auto &unit = routed[std::size_t(index)];
            Journal::Record record;
            record.operation = QStringLiteral("reset");
            record.mac = macs[std::size_t(index)];
            record.pcAddress = unit ? unit->hostIpAddress : session.context().SelectedHostIp.load();
            record.result = result.result;
            session.journal(record);
        });
    int failed = 0;
    int firstFailure = 0;
    for (const FleetRun::UnitResult &result : results) {
        QString line = result.mac.toString() + QLatin1Char(' ');
        switch (result.outcome) {
        case FleetRun::Outcome::Ok:
            line += QStringLiteral("ok: reset to factory settings");
            break;
        case FleetRun::Outcome::NotStarted:
            line += QStringLiteral("not-started");
            break;
        case FleetRun::Outcome::Failed:
            line += QStringLiteral("failed: ") + CtlSession::resultText(result.result);
            firstFailure = firstFailure ? firstFailure : result.result;
            ++failed;
            break;
        }
        CtlSession::printLine(line);
    }
    if (failed > 0) {
        CtlSession::printError(
            QStringLiteral("reset: %1 of %2 units failed").arg(failed).arg(macs.size()));
        return CtlSession::exitStatus(firstFailure);
    }
    return 0;
}
