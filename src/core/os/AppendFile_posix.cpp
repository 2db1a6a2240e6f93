/*
 * Adds one record to a file by opening it in append mode, checking through the open descriptor
 * that it is a regular file, and writing once. The outcome of each call is left in m_error and
 * m_notRegular, which are reset at its start.
 */
#include "AppendFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool AppendFile::append(const QString &path, const QByteArray &bytes)
{
    m_notRegular = false;
    m_error = 0;
    // The result is not looked at, since a folder that could not be made shows up as a failure of
    // open().
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    // Non-blocking, so that a named pipe cannot hold the open; a link is not followed.
    int fd = -1;
    do {
        fd = ::open(name.constData(),
                    O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK,
                    0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A named pipe without a reader, a link or a folder.
        m_notRegular = errno == ENXIO || errno == ELOOP;
        m_error = quint32(errno);
        return false;
    }
    struct stat info
    {};
    // Asks about the open descriptor, not the path, so the answer concerns the very file that is
    // written below even if the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0) {
        // Saved before close(), which may change errno.
        m_error = quint32(errno);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        m_notRegular = true;
        m_error = quint32(EINVAL);
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    ssize_t put = -1;
    do {
        put = ::write(fd, bytes.constData(), size_t(bytes.size()));
    } while (put < 0 && errno == EINTR);
    // A short write counts as a failure and is not continued, because a second write could land
    // behind another program's record. If 40 of 100 bytes went out, the code is ENOSPC and the 40
    // stay in the file.
    int code = put < 0 ? errno : (put != bytes.size() ? ENOSPC : 0);
    // An error from close() counts only if the write went well, so the first cause is the one
    // reported.
    if (::close(fd) != 0 && code == 0)
        code = errno;
    m_error = quint32(code);
    return code == 0;
}
