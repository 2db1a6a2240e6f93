/*
 * Saves the settings that a search has read from units to JSON files, for one unit or for a folder
 * of them. The single case writes the block of the entry it is given and stops at an error. The
 * case of several units makes its own search, then goes through the units in order, writes one
 * file each and carries on after a failure. It collects a line per unit in a report and ends with
 * the status of the first failure.
 */
#include "BackupCommand.h"

#include "CtlSession.h"
#include "CtlUnitReport.h"

#include "core/protocol/BackupFile.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/ResultCodes.h"

#include <QDir>
#include <QFileInfo>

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

int BackupCommand::runOnUnits(CtlSession &session, const QStringList &arguments)
{
    const QString &folder = arguments.first();
    // Tested before the search, so a wrong path ends the run without waiting for units.
    if (!QFileInfo(folder).isDir())
        return CtlSession::badArguments(
            QStringLiteral("backup of several units: %1 is not a folder").arg(folder));
    int status = 0;
    const auto units = session.findDevices(status);
    if (!units)
        return status;
    const bool secrets = session.isSet(m_includeSecretsOption);
    CtlUnitReport report(session.json());
    int failed = 0;
    int firstFailure = 0;
    for (std::size_t i = 0; i < units->macs.size(); ++i) {
        const MacAddress &mac = units->macs[i];
        const QString path = QDir(folder).filePath(BackupFile::fileName(mac));
        QString state = QStringLiteral("ok");
        QString detail = path;
        int code = 0;
        if (session.context().abortRequested()) {
            state = QStringLiteral("not-started");
            // The code is still 0 here, so the empty detail is what keeps the file name out of
            // this unit's report line below.
            detail.clear();
        } else if (!units->entries[i]) {
            // entries runs parallel to macs; an empty entry is a unit that was asked for but not
            // found.
            state = QStringLiteral("failed");
            detail = QStringLiteral("did not answer the search");
            code = RESULT_NO_REPLY;
        } else if (const QString error = BackupFile::write(
                       path, BackupFile::content(units->entries[i]->block, secrets), secrets,
                       &session.context().AbortFlag);
                   !error.isEmpty()) {
            state = QStringLiteral("failed");
            detail = error;
            code = RESULT_FAILED;
        }
        if (code != 0) {
            ++failed;
            // Keeps the first code that is not 0: a unit without a reply followed by one whose
            // file fails gives the status for RESULT_NO_REPLY, with failed at 2.
            firstFailure = firstFailure ? firstFailure : code;
        }
        report.add(mac, state, code, detail,
                   code == 0 && !detail.isEmpty() ? QJsonObject{{QStringLiteral("file"), path}}
                                                  : QJsonObject());
    }
    report.finish(false);
    if (failed > 0) {
        CtlSession::printError(
            QStringLiteral("backup: %1 of %2 units failed").arg(failed).arg(units->macs.size()));
        return CtlSession::exitStatus(firstFailure);
    }
    return 0;
}
