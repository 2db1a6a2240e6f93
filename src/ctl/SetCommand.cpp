#include "SetCommand.h"

#include "CtlFleetWrite.h"
#include "CtlSession.h"

#include "core/protocol/BlockFields.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/FleetPlan.h"
#include "core/protocol/ResultCodes.h"

SetCommand::SetCommand()
    : CtlUnitCommand(QStringLiteral("set"), QStringLiteral("FIELD=VALUE..."),
                     QStringLiteral("change settings and write them to the unit"))
{}

QString SetCommand::argumentError(const QStringList &arguments) const
{
    if (arguments.isEmpty())
        return QStringLiteral("set needs at least one FIELD=VALUE");
    return QString();
}

std::optional<int> SetCommand::prepare(CtlSession &session, const QStringList &arguments)
{
    // Everything is checked before anything is sent.
    for (const QString &assignment : arguments) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return CtlSession::badArguments(QStringLiteral("'%1' is not FIELD=VALUE")
                                                .arg(BlockFields::isSecret(assignment)
                                                         ? QStringLiteral("(hidden)")
                                                         : assignment));
        const QString name = assignment.left(equals);
        QString value = assignment.mid(equals + 1);
        QByteArray bytes;
        if (BlockFields::isSecret(name)) {
            if (!value.startsWith(QLatin1Char('@')))
                return CtlSession::badArguments(
                    QStringLiteral("%1 takes its value from a file: %1=@FILE").arg(name));
            const QString path = value.mid(1);
            QString error;
            const auto line = session.readSecretLine(path, error);
            if (!line)
                return CtlSession::badArguments(
                    QStringLiteral("cannot read %1: %2").arg(path, error));
            bytes = *line;
        } else {
            bytes = value.toLatin1();
            if (QString::fromLatin1(bytes) != value)
                return CtlSession::badArguments(
                    QStringLiteral("%1: only Latin-1 text is accepted").arg(name));
        }
        m_values.append({name, bytes});
    }
    DeviceInfoBlock trial = CtlSession::trialBlock();
    for (const auto &[name, bytes] : m_values) {
        const QString error =
            BlockFields::assign(trial, name, bytes, session.context().settings.maskSetting);
        if (!error.isEmpty())
            return CtlSession::badArguments(error);
    }
    return std::nullopt;
}

int SetCommand::runOnUnit(CtlSession &session, DeviceEntry &entry, const QStringList &)
{
    const DeviceInfoBlock before = entry.block;
    for (const auto &[name, bytes] : m_values)
        BlockFields::assign(entry.block, name, bytes, session.context().settings.maskSetting);
    if (const QString error = BlockFields::wholeBlockError(entry.block); !error.isEmpty())
        return CtlSession::badArguments(QStringLiteral("not written: %1").arg(error));

    Journal::Record record = CtlSession::journalRecord(QStringLiteral("set"), entry, 0);
    record.changes = Journal::changes(before, entry.block);
    record.result = session.writeConfig(entry);
    session.journal(record);
    const int result = record.result;
    if (result != RESULT_OK)
        return CtlSession::failed(result, QStringLiteral("set"));
    CtlSession::printUnit(entry.block);
    return 0;
}

int SetCommand::runOnUnits(CtlSession &session, const QStringList &)
{
    int status = 0;
    const auto units = session.findDevices(status);
    if (!units)
        return status;
    const bool extended = session.context().settings.maskSetting;
    return CtlFleetWrite::run(session, *units, QStringLiteral("set"), [&](FleetPlan &plan) {
        return plan.applyAssignments(m_values, extended);
    });
}
