#include "FirmwareCommand.h"

#include "CtlSession.h"
#include "ExchangeRunner.h"

#include "core/os/SystemError.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/ResultCodes.h"

#include <cstdio>

FirmwareCommand::FirmwareCommand()
    : CtlUnitCommand(QStringLiteral("firmware"), QStringLiteral("FILE"),
                     QStringLiteral("send a firmware file (\"NQ48\" followed by the image)"))
{}

std::optional<int> FirmwareCommand::prepare(CtlSession &session, const QStringList &arguments)
{
    const QString &path = arguments.first();
    switch (m_file.load(path, &session.context().AbortFlag)) {
    case FirmwareFile::Status::Loaded:
        break;
    case FirmwareFile::Status::NotRegular:
        return CtlSession::badArguments(QStringLiteral("%1 is not a regular file").arg(path));
    case FirmwareFile::Status::TooLarge:
        return CtlSession::badArguments(
            QStringLiteral("%1 is too large to be a firmware file").arg(path));
    case FirmwareFile::Status::OutOfMemory:
        return CtlSession::badArguments(QStringLiteral("not enough memory to read %1").arg(path));
    case FirmwareFile::Status::OpenFailed:
    case FirmwareFile::Status::ReadFailed:
        return CtlSession::badArguments(
            QStringLiteral("cannot read %1: %2")
                .arg(path, SystemError::messageText(m_file.errorCode())));
    case FirmwareFile::Status::Changed:
        return CtlSession::badArguments(QStringLiteral("%1 changed while it was read").arg(path));
    case FirmwareFile::Status::Stopped:
        return CtlSession::failed(RESULT_ABORTED, QStringLiteral("firmware"));
    }
    if (!m_file.hasMagic())
        return CtlSession::badArguments(QStringLiteral("%1 is not a firmware file").arg(path));
    return std::nullopt;
}

int FirmwareCommand::runOnUnit(CtlSession &session, DeviceEntry &entry, const QStringList &)
{
    Journal::Record record = CtlSession::journalRecord(QStringLiteral("firmware"), entry, 0);
    record.details.insert(
        QStringLiteral("firmwareBefore"),
        QStringLiteral("%1.%2").arg(entry.firmwareMajor).arg(entry.firmwareMinor));
    record.details.insert(QStringLiteral("imageBytes"),
                          double(FirmwareFile::image(m_file.bytes()).size()));
    record.result = sendFirmware(session, entry);
    session.journal(record);
    const int result = record.result;
    if (result != RESULT_OK)
        return CtlSession::failed(result, QStringLiteral("firmware"));
    CtlSession::printLine(QStringLiteral("firmware sent to %1").arg(entry.macAddress.toString()));
    return 0;
}

int FirmwareCommand::sendFirmware(CtlSession &session, DeviceEntry &entry)
{
    // Shows each new count once, on stderr, so a script's output stays clean.
    class Progress : public OperationObserver
    {
    public:
        void progress(qint32 sent, qint32 total) override
        {
            if (sent == m_lastShown)
                return;
            m_lastShown = sent;
            std::fprintf(stderr, "nq48ctl: firmware %d of %d bytes\n", sent, total);
        }

    private:
        qint32 m_lastShown = -1;
    } progress;

    FirmwareOperation transfer(entry, FirmwareFile::image(m_file.bytes()));
    ExchangeRunner runner;
    return runner.run(session.context(), transfer, &progress);
}
