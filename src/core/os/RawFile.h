#pragma once

#include <QString>
#include <QtGlobal>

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

    // Opens an existing file for reading; a folder is refused.
    bool open(const QString &path);
    // The file's length in bytes; -1 on failure.
    qint64 size();
    // Reads up to length bytes; the count read (0 at the end), -1 on failure.
    qint64 read(char *data, qint64 length);
    void close();

    // Of the last failure.
    quint32 errorCode() const { return m_error; }
    int cause() const { return m_cause; }

private:
    void fail(quint32 code);
    static int causeOf(quint32 code);

    qintptr m_handle = -1;
    quint32 m_error = 0;
    int m_cause = CauseNone;
};
