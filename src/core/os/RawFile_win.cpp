/*
 * Wraps one Windows file handle, kept as an integer where -1 means closed, the same value as
 * INVALID_HANDLE_VALUE. Failures go through fail(), which keeps the GetLastError() code and maps
 * it to a cause until the next failure replaces them.
 */
#include "RawFile.h"

#include <QDir>

#include <windows.h>

RawFile::~RawFile()
{
    close();
}

bool RawFile::open(const QString &path)
{
    close();
    const QString native = QDir::toNativeSeparators(path);
    // Sharing is for reading only: a file that another program holds open for writing gives a
    // sharing violation, and nobody can open it for writing while it is held here.
    HANDLE handle =
        CreateFileW(reinterpret_cast<LPCWSTR>(native.utf16()), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        fail(GetLastError());
        return false;
    }
    m_handle = reinterpret_cast<qintptr>(handle);
    return true;
}

qint64 RawFile::size()
{
    LARGE_INTEGER length{};
    if (m_handle < 0 || !GetFileSizeEx(reinterpret_cast<HANDLE>(m_handle), &length)) {
        fail(m_handle < 0 ? ERROR_INVALID_HANDLE : GetLastError());
        return -1;
    }
    return qint64(length.QuadPart);
}

qint64 RawFile::read(char *data, qint64 length)
{
    if (m_handle < 0) {
        fail(ERROR_INVALID_HANDLE);
        return -1;
    }
    qint64 done = 0;
    while (done < length) {
        // ReadFile() takes a 32-bit count, so large reads go in pieces of at most 1 GiB; 2.5 GiB
        // needs three calls.
        const DWORD chunk = DWORD(qMin<qint64>(length - done, 1 << 30));
        DWORD got = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(m_handle), data + done, chunk, &got, nullptr)) {
            fail(GetLastError());
            return -1;
        }
        // Success with no bytes is the end of the file, so the count may be smaller than length.
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void RawFile::close()
{
    if (m_handle >= 0) {
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
        m_handle = -1;
    }
}

void RawFile::fail(quint32 code)
{
    m_error = code;
    m_cause = causeOf(code);
}

int RawFile::causeOf(quint32 code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
        return CauseFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return CauseBadPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return CauseTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
        return CauseAccessDenied;
    case ERROR_INVALID_HANDLE:
        return CauseInvalidFile;
    case ERROR_SHARING_VIOLATION:
        return CauseSharingViolation;
    case ERROR_LOCK_VIOLATION:
        return CauseLockViolation;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return CauseDiskFull;
    // Codes without a case of their own still keep their exact number in m_error.
    default:
        return CauseGeneric;
    }
}
