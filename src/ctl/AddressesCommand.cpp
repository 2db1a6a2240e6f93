/*
 * Reads an address sheet, searches for the units it concerns and hands both to the shared fleet
 * write, which plans, writes and reports them; the sheet comes first because its MACs can decide
 * what the search looks for.
 */
#include "AddressesCommand.h"

#include "CtlFleetWrite.h"
#include "CtlSession.h"

#include "core/protocol/AddressSheet.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/FleetPlan.h"

#include <QJsonObject>

AddressesCommand::AddressesCommand()
    : CtlCommand(QStringLiteral("addresses"), QStringLiteral("CSV"),
                 QStringLiteral("give each unit of a sheet (MAC,IP address,subnet mask,\n"
                                "gateway[,port]) its fixed address"))
{}

int AddressesCommand::run(CtlSession &session, const QStringList &arguments)
{
    const QString &path = arguments.first();
    QString error;
    const auto sheet = AddressSheet::read(path, &session.context().AbortFlag, error);
    if (!sheet)
        return CtlSession::badArguments(error);
    // The sheet names the units, unless the options choose some of them.
    if (!session.allUnits() && session.namedUnits().empty()) {
        // Has to come before findDevices(), which works on the units set here. With --all or named
        // units the sheet does not change the choice.
        session.setUnits(sheet->macs());
    }
    int status = 0;
    const auto units = session.findDevices(status);
    if (!units)
        return status;
    return CtlFleetWrite::run(
        session, *units, QStringLiteral("addresses"),
        [&](FleetPlan &plan) {
            plan.applyAddresses(*sheet);
            return QString();
        },
        QJsonObject{{QStringLiteral("file"), path}});
}
