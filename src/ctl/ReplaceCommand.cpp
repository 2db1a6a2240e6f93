#include "ReplaceCommand.h"

#include "CtlFleetWrite.h"
#include "CtlSession.h"

#include "core/protocol/ExchangeContext.h"
#include "core/protocol/FleetPlan.h"
#include "core/protocol/OldUnitSettings.h"

#include <cstdio>

ReplaceCommand::ReplaceCommand()
    : CtlCommand(QStringLiteral("replace"), QStringLiteral("OLD NEW"),
                 QStringLiteral("give the unit with MAC NEW the settings of the unit OLD it\n"
                                "replaces, as --from FILE (a backup or an inventory) has them")),
      m_fromOption(QStringLiteral("from"),
                   QStringLiteral("replace: the backup or inventory that holds the old unit's "
                                  "settings."),
                   QStringLiteral("FILE"))
{}

QList<QCommandLineOption> ReplaceCommand::options() const
{
    return {m_fromOption};
}

int ReplaceCommand::run(CtlSession &session, const QStringList &arguments)
{
    std::optional<MacAddress> macs[2];
    for (int i = 0; i < 2; ++i) {
        macs[i] = MacAddress::parse(arguments.at(i));
        if (!macs[i])
            return CtlSession::badArguments(
                QStringLiteral("replace: '%1' is not a MAC address like 00:11:22:33:44:55")
                    .arg(arguments.at(i)));
        if (const QString error = CtlSession::notUnitError(*macs[i]); !error.isEmpty())
            return CtlSession::badArguments(error);
    }
    const MacAddress &oldMac = *macs[0];
    const MacAddress &newMac = *macs[1];
    if (oldMac == newMac)
        return CtlSession::badArguments(QStringLiteral("replace: OLD and NEW are the same unit"));
    if (!session.isSet(m_fromOption))
        return CtlSession::badArguments(
            QStringLiteral("replace: --from names the backup or inventory of %1")
                .arg(oldMac.toString()));
    if (session.allUnits() || !session.namedUnits().empty())
        return CtlSession::badArguments(
            QStringLiteral("replace names its units itself: --all, --units and --mac are "
                           "refused"));

    const QString path = session.parser().value(m_fromOption);
    QString error;
    const auto old = OldUnitSettings::read(path, oldMac, {}, &session.context().AbortFlag, error);
    if (!old)
        return CtlSession::badArguments(error);
    const QJsonObject &settings = old->settings;
    const QString source = old->source == OldUnitSettings::Source::Inventory
                               ? QStringLiteral("inventory")
                               : QStringLiteral("backup");

    session.setUnits({newMac});
    int status = 0;
    const auto units = session.findDevices(status);
    if (!units)
        return status;
    std::fprintf(stderr, "nq48ctl: %s takes the place of %s, with the settings of the %s %s\n",
                 qPrintable(newMac.toString()), qPrintable(oldMac.toString()), qPrintable(source),
                 qPrintable(path));
    const bool extended = session.context().settings.maskSetting;
    return CtlFleetWrite::run(
        session, *units, QStringLiteral("replace"),
        [&](FleetPlan &plan) {
            const QString refused = plan.applyWhole(settings, extended);
            return refused.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(path, refused);
        },
        QJsonObject{{QStringLiteral("replaces"), oldMac.toString()},
                    {QStringLiteral("file"), path},
                    {QStringLiteral("source"), source}});
}
