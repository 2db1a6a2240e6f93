/*
 * Writes to a new file beside the target and moves it over the target once the bytes are flushed.
 * The order is open(), any number of write() calls, then commit(). A handle of -1 means no open
 * file and an empty m_newPath means nothing to delete; discard() undoes whatever these two still
 * describe, on destruction, on a repeated open() and after a failed commit().
 */
#include "SaveFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>

namespace {

// Points into the string's own buffer, so the QString must outlive the call and stay unchanged
// during it.
LPCWSTR wide(const QString &text)
{
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

} // namespace

SaveFile::~SaveFile()
{
    discard();
}

bool SaveFile::open(const QString &path, bool ownerOnly)
{
    // The new file takes the folder's access list either way; the owner-only mode of
    // POSIX has no counterpart here.
    Q_UNUSED(ownerOnly);
    discard();
    m_notRegular = false;
    m_error = 0;
    const QString native = QDir::toNativeSeparators(path);
    // No access asked for, so that nothing is opened for reading or writing; a link
    // is looked at, not followed.
    const HANDLE target = CreateFileW(
        wide(native), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Only a missing file counts as an absent target. Other errors, such as a missing folder or
    // denied access, end the open here.
    if (target == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND) {
            fail(code);
            return false;
        }
    } else {
        BY_HANDLE_FILE_INFORMATION info{};
        // FILE_FLAG_BACKUP_SEMANTICS above lets a folder be opened at all, so that it is
        // recognised here by its attributes.
        const bool regular =
            GetFileType(target) == FILE_TYPE_DISK && GetFileInformationByHandle(target, &info) &&
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ==
                0;
        CloseHandle(target);
        if (!regular) {
            m_notRegular = true;
            fail(ERROR_INVALID_PARAMETER);
            return false;
        }
    }

    const QFileInfo info(path);
    // CREATE_NEW fails on a name already taken, so no existing file is overwritten, and another
    // random suffix is tried. For report.txt and the number 35, the name is ".report.txt.z".
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString candidate = QDir::toNativeSeparators(
            info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.') +
            QString::number(QRandomGenerator::global()->generate(), 36));
        const HANDLE handle = CreateFileW(wide(candidate), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            m_handle = reinterpret_cast<qintptr>(handle);
            m_path = native;
            m_newPath = candidate;
            return true;
        }
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_EXISTS) {
            fail(code);
            return false;
        }
    }
    fail(ERROR_FILE_EXISTS);
    return false;
}

bool SaveFile::write(const char *data, qint64 length)
{
    if (m_handle < 0) {
        fail(ERROR_INVALID_HANDLE);
        return false;
    }
    qint64 done = 0;
    while (done < length) {
        // WriteFile counts in 32 bits, so long data goes out in pieces: 3 GiB takes at least three
        // calls.
        const DWORD chunk = DWORD(qMin<qint64>(length - done, 1 << 30));
        DWORD put = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(m_handle), data + done, chunk, &put, nullptr)) {
            fail(GetLastError());
            return false;
        }
        done += put;
    }
    return true;
}

bool SaveFile::commit()
{
    if (m_handle < 0) {
        fail(ERROR_INVALID_HANDLE);
        return false;
    }
    DWORD code = 0;
    const HANDLE handle = reinterpret_cast<HANDLE>(m_handle);
    if (!FlushFileBuffers(handle))
        code = GetLastError();
    // The file was opened without sharing, so it must be closed before it can be renamed. The
    // flush error is read earlier, as CloseHandle may change the last error.
    CloseHandle(handle);
    m_handle = -1;
    // Skipped after a failed flush, which leaves the old target in place.
    if (code == 0 && !MoveFileExW(wide(m_newPath), wide(m_path),
                                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        code = GetLastError();
    if (code != 0) {
        fail(code);
        discard();
        return false;
    }
    // The new file now bears the target's name; with the path cleared, discard() has nothing to
    // delete.
    m_newPath.clear();
    return true;
}

void SaveFile::discard()
{
    // Closed first, since the unshared handle would make the deletion below fail.
    if (m_handle >= 0) {
        CloseHandle(reinterpret_cast<HANDLE>(m_handle));
        m_handle = -1;
    }
    if (!m_newPath.isEmpty()) {
        DeleteFileW(wide(m_newPath));
        m_newPath.clear();
    }
}
