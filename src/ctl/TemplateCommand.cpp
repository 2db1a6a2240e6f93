/*
 * Checks the command's input in order of cost: the backup and the address sheet are read first,
 * then the units are settled, and only then are devices searched for. A fault in either file so
 * ends the run before the search. The sheet has two uses: it names the units when none were
 * chosen, and it supplies their addresses once the template is in the plan. CtlFleetWrite::run()
 * gets the units found and a callback that fills the plan.
 */
#include "TemplateCommand.h"

#include "CtlFleetWrite.h"
#include "CtlSession.h"

#include "core/protocol/AddressSheet.h"
#include "core/protocol/BackupFile.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/FleetPlan.h"

TemplateCommand::TemplateCommand()
    : CtlCommand(QStringLiteral("template"), QStringLiteral("FILE"),
                 QStringLiteral("write the settings of a backup to the units chosen, each\n"
                                "keeping its MAC and address (--addresses CSV maps them)")),
      m_addressesOption(QStringLiteral("addresses"),
                        QStringLiteral("template: the units' addresses from this sheet "
                                       "(MAC,IP address,subnet mask,gateway[,port])."),
                        QStringLiteral("CSV"))
{}

QList<QCommandLineOption> TemplateCommand::options() const
{
    return {m_addressesOption};
}

int TemplateCommand::run(CtlSession &session, const QStringList &arguments)
{
    const QString &path = arguments.first();
    const std::atomic<int> *stop = &session.context().AbortFlag;
    QString error;
    const auto backup = BackupFile::read(path, stop, error);
    if (!backup)
        return CtlSession::badArguments(error);
    std::optional<AddressSheet> sheet;
    if (session.isSet(m_addressesOption)) {
        sheet = AddressSheet::read(session.parser().value(m_addressesOption), stop, error);
        if (!sheet)
            return CtlSession::badArguments(error);
    }
    // An explicit choice of units wins over the sheet's list; the sheet then serves for addresses
    // alone. setUnits() has to come before findDevices(), which works from the session's choice.
    if (!session.allUnits() && session.namedUnits().empty()) {
        if (!sheet)
            return CtlSession::badArguments(
                QStringLiteral("template: choose the units with --all, --units or --mac"));
        session.setUnits(sheet->macs());
    }
    int status = 0;
    const auto units = session.findDevices(status);
    if (!units)
        return status;
    const bool extended = session.context().settings.maskSetting;
    // The callback holds references to this function's locals, so it must not be kept beyond this
    // call.
    return CtlFleetWrite::run(
        session, *units, QStringLiteral("template"),
        [&](FleetPlan &plan) {
            // An empty string means the template was accepted. A refusal returns before the sheet
            // is applied, with the backup's path put in front of the reason.
            QString refused = plan.applyTemplate(*backup, extended);
            if (!refused.isEmpty())
                return QStringLiteral("%1: %2").arg(path, refused);
            if (sheet)
                plan.applyAddresses(*sheet);
            return QString();
        },
        QJsonObject{{QStringLiteral("file"), path}});
}
