#include "RestoreCommand.h"

#include "CtlSession.h"
#include "core/protocol/BackupFile.h"
#include "core/protocol/BlockFields.h"

#include "core/net/MacAddress.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/ResultCodes.h"

RestoreCommand::RestoreCommand()
    : CtlUnitCommand(QStringLiteral("restore"), QStringLiteral("FILE"),
                     QStringLiteral("check every setting of a backup, then write them to the unit"))
{}

std::optional<int> RestoreCommand::prepare(CtlSession &session, const QStringList &arguments)
{
    const QString &path = arguments.first();
    QString error;
    const auto backup = BackupFile::read(path, &session.context().AbortFlag, error);
    if (!backup)
        return CtlSession::badArguments(error);
    // The backup's own rules first: nothing is sent for a bad file.
    DeviceInfoBlock trial = CtlSession::trialBlock();
    error = BackupFile::apply(*backup, trial, true);
    if (error.isEmpty())
        error = BlockFields::wholeBlockError(trial);
    if (!error.isEmpty())
        return CtlSession::badArguments(QStringLiteral("%1: %2").arg(path, error));
    m_backup = *backup;
    if (!session.mac()) {
        const auto mac = MacAddress::parse(m_backup.value(QStringLiteral("macAddress")).toString());
        if (const QString macError = CtlSession::notUnitError(*mac); !macError.isEmpty())
            return CtlSession::badArguments(QStringLiteral("%1: %2").arg(path, macError));
        session.setMac(mac);
    }
    return std::nullopt;
}

int RestoreCommand::runOnUnit(CtlSession &session, DeviceEntry &entry, const QStringList &arguments)
{
    const QString &path = arguments.first();
    DeviceInfoBlock block = entry.block;
    const QString error =
        BackupFile::apply(m_backup, block, session.context().settings.maskSetting);
    if (!error.isEmpty())
        return CtlSession::badArguments(QStringLiteral("%1: %2").arg(path, error));
    // With the unit's own bytes where the backup keeps them (passwords, unknown rates).
    if (const QString blockError = BlockFields::wholeBlockError(block); !blockError.isEmpty())
        return CtlSession::badArguments(
            QStringLiteral("%1: not written: %2").arg(path, blockError));
    Journal::Record record = CtlSession::journalRecord(QStringLiteral("restore"), entry, 0);
    record.changes = Journal::changes(entry.block, block);
    record.details.insert(QStringLiteral("file"), path);
    entry.block = block;

    record.result = session.writeConfig(entry);
    session.journal(record);
    const int result = record.result;
    if (result != RESULT_OK)
        return CtlSession::failed(result, QStringLiteral("restore"));
    CtlSession::printUnit(entry.block);
    return 0;
}
