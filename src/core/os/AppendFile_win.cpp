/*
 * Adds one record to a file through a handle that can only append, after checking that the handle
 * stands for a plain disk file. The Win32 error code of the call is left in m_error, and both
 * result fields are reset at its start.
 */
#include "AppendFile.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

bool AppendFile::append(const QString &path, const QByteArray &bytes)
{
    m_notRegular = false;
    m_error = 0;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString native = QDir::toNativeSeparators(path);
    // Append access only: every write goes to the end, whoever else writes the file.
    const HANDLE handle =
        CreateFileW(reinterpret_cast<LPCWSTR>(native.utf16()), FILE_APPEND_DATA,
                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        m_error = GetLastError();
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // The type is asked first, as pipes and character devices are not of the disk type and have no
    // file attributes to test.
    const bool regular =
        GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info) &&
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
    if (!regular) {
        CloseHandle(handle);
        m_notRegular = true;
        m_error = ERROR_INVALID_PARAMETER;
        return false;
    }
    DWORD put = 0;
    DWORD code = 0;
    // GetLastError() is read before CloseHandle(), which could replace the code. A short write is
    // reported as a full disk and not continued, so a record is never put together from two
    // writes.
    if (!WriteFile(handle, bytes.constData(), DWORD(bytes.size()), &put, nullptr))
        code = GetLastError();
    else if (put != DWORD(bytes.size()))
        code = ERROR_HANDLE_DISK_FULL;
    CloseHandle(handle);
    m_error = code;
    return code == 0;
}
