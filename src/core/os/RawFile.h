#pragma once

#include "SystemError.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <atomic>
#include <optional>

// A file read as raw bytes through the system's own calls, so that every failure
// comes with the system's error code and a file error cause.
class RawFile
{
public:
    // File error causes, as the load error text numbers them.
    enum Cause : int {
        CauseNone = 0,
        CauseGeneric = 1,
        CauseFileNotFound = 2,
        CauseBadPath = 3,
        CauseTooManyOpenFiles = 4,
        CauseAccessDenied = 5,
        CauseInvalidFile = 6,
        CauseHardIO = 10,
        CauseSharingViolation = 11,
        CauseLockViolation = 12,
        CauseDiskFull = 13,
    };

    RawFile() = default;
    ~RawFile();
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;

    // Opens an existing regular file for reading. A folder, a device or a named pipe is
    // refused without waiting for a writer or reading anything.
    bool open(const QString &path);
    // A raised flag ends a wait that a signal interrupts, as a failure.
    void setStopFlag(const std::atomic<int> *stop) { m_stop = stop; }
    // The file's length in bytes; -1 on failure.
    qint64 size();
    // Reads up to length bytes; the count read (0 at the end), -1 on failure.
    qint64 read(char *data, qint64 length);
    void close();
    // Up to limit bytes from where the file stands; nullopt on failure.
    std::optional<QByteArray> readUpTo(qint64 limit)
    {
        QByteArray bytes(limit, Qt::Uninitialized);
        const qint64 got = read(bytes.data(), limit);
        if (got < 0)
            return std::nullopt;
        bytes.truncate(got);
        return bytes;
    }

    // Of the last failure.
    quint32 errorCode() const { return m_error; }
    int cause() const { return m_cause; }
    // The last open found a device, a named pipe or a socket (a folder fails as such).
    bool notRegular() const { return m_notRegular; }
    QString errorText() const
    {
        return m_notRegular ? QStringLiteral("not a regular file")
                            : SystemError::messageText(m_error);
    }

private:
    void fail(quint32 code);
    static int causeOf(quint32 code);

    bool stopRequested() const { return m_stop && m_stop->load() != 0; }

    const std::atomic<int> *m_stop = nullptr;
    qintptr m_handle = -1;
    bool m_notRegular = false;
    quint32 m_error = 0;
    int m_cause = CauseNone;
};
