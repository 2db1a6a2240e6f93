#include "BackupCommand.h"

#include "core/protocol/BackupFile.h"
#include "CtlSession.h"

#include "core/protocol/ExchangeContext.h"

BackupCommand::BackupCommand()
    : CtlUnitCommand(QStringLiteral("backup"), QStringLiteral("FILE"),
                     QStringLiteral("save the unit's settings as JSON (passwords only with\n"
                                    "--include-secrets; the file is then readable by its owner "
                                    "only)")),
      m_includeSecretsOption(QStringLiteral("include-secrets"),
                             QStringLiteral("backup: save the passwords too."))
{}

QList<QCommandLineOption> BackupCommand::options() const
{
    return {m_includeSecretsOption};
}

int BackupCommand::runOnUnit(CtlSession &session, DeviceEntry &entry, const QStringList &arguments)
{
    const QString &path = arguments.first();
    const bool secrets = session.isSet(m_includeSecretsOption);
    const QString error = BackupFile::write(path, BackupFile::content(entry.block, secrets),
                                            secrets, &session.context().AbortFlag);
    if (!error.isEmpty()) {
        CtlSession::printError(error);
        return CtlSession::ExitFailed;
    }
    CtlSession::printLine(
        QStringLiteral("settings of %1 saved to %2").arg(entry.macAddress.toString(), path));
    return 0;
}
