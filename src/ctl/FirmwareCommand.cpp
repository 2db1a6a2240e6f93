#include "FirmwareCommand.h"

#include "BlockFields.h"
#include "CtlSession.h"
#include "ExchangeRunner.h"

#include "core/os/SystemError.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/Exchanges.h"
#include "core/protocol/Operations.h"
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
    const int result = sendFirmware(session, entry);
    if (result != RESULT_OK)
        return CtlSession::failed(result, QStringLiteral("firmware"));
    CtlSession::printLine(
        QStringLiteral("firmware sent to %1").arg(BlockFields::macText(entry.macAddress)));
    return 0;
}

int FirmwareCommand::sendFirmware(CtlSession &session, DeviceEntry &entry)
{
    ExchangeContext &context = session.context();
    const QByteArray &contents = m_file.bytes();
    const auto *image = reinterpret_cast<const quint8 *>(contents.constData()) + 4;
    const qint32 length = qint32(contents.size() - 4);

    ExchangeRunner runner;
    qint64 lastShown = -1;
    runner.setMessageHandler([&lastShown](const WindowMessage &message) {
        if (message.type() != WM_FIRMWARE_PROGRESS || qint64(message.wParam()) == lastShown)
            return;
        lastShown = message.wParam();
        std::fprintf(stderr, "nq48ctl: firmware %u of %lld bytes\n", message.wParam(),
                     static_cast<long long>(message.lParam()));
    });
    return runner.run([&context, &entry, image, length](QObject *window) {
        return UpdateFirmware_NQ48(context, entry, window, image, length);
    });
}
