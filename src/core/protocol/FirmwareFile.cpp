/*
 * Loads a whole file into one buffer, or refuses it with a status and leaves the buffer empty.
 * load() resets the previous result, opens the file, checks its size, allocates, reads that many
 * bytes and probes for one more. Refusals end in fail(), which drops the bytes but keeps the size
 * already learned.
 */
#include "FirmwareFile.h"

#include "core/os/RawFile.h"

#include <new>

namespace {
constexpr char Magic[FirmwareFile::MagicLength] = {'N', 'Q', '4', '8'};
} // namespace

FirmwareFile::Status FirmwareFile::load(const QString &path, const std::atomic<int> *stop)
{
    m_bytes = QByteArray();
    m_size = -1;
    m_errorCode = 0;
    m_cause = RawFile::CauseNone;

    RawFile file;
    file.setStopFlag(stop);
    // Takes the error details from the file before it goes out of scope. A raised stop flag
    // outranks the given status, so an interrupted read reports Stopped, not ReadFailed.
    const auto failWith = [&](Status status) {
        m_errorCode = file.errorCode();
        m_cause = file.cause();
        return fail(stop && stop->load() != 0 ? Status::Stopped : status);
    };
    if (!file.open(path))
        return failWith(file.notRegular() ? Status::NotRegular : Status::OpenFailed);
    m_size = file.size();
    if (m_size < 0)
        return failWith(Status::OpenFailed);
    if (m_size > MaxSize)
        return fail(Status::TooLarge);
    try {
        m_bytes = QByteArray(qsizetype(m_size), '\0');
    } catch (const std::bad_alloc &) {
        return fail(Status::OutOfMemory);
    }
    if (beforeRead)
        beforeRead();
    const qint64 read = file.read(m_bytes.data(), m_size);
    if (read < 0)
        return failWith(Status::ReadFailed);
    if (read != m_size)
        return fail(Status::Changed);
    // One byte more means the file grew while it was read: not the image that was sized.
    char extra = 0;
    const qint64 more = file.read(&extra, 1);
    if (more < 0)
        return failWith(Status::ReadFailed);
    // Asking for the size again also catches a file cut short after its bytes were read, when the
    // probe finds nothing extra.
    if (more != 0 || file.size() != m_size)
        return fail(Status::Changed);
    return Status::Loaded;
}

bool FirmwareFile::hasMagic(const QByteArray &file)
{
    return file.size() > MagicLength && file.startsWith(QByteArrayView(Magic, MagicLength));
}

FirmwareFile::Status FirmwareFile::fail(Status status)
{
    m_bytes = QByteArray();
    return status;
}
