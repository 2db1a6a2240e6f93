#include "SaveFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SaveFile::~SaveFile()
{
    discard();
}

bool SaveFile::open(const QString &path, bool ownerOnly)
{
    discard();
    m_notRegular = false;
    m_error = 0;
    const QByteArray name = QFile::encodeName(path);
    // Not followed: a link may lead to a device such as /dev/stdout.
    struct stat target
    {};
    const bool exists = ::lstat(name.constData(), &target) == 0;
    if (!exists && errno != ENOENT) {
        fail(quint32(errno));
        return false;
    }
    if (exists && !S_ISREG(target.st_mode)) {
        m_notRegular = true;
        fail(quint32(S_ISDIR(target.st_mode) ? EISDIR : EINVAL));
        return false;
    }
    // A file the user may not write stays so, though the folder would allow a rename.
    if (exists && ::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0) {
        fail(quint32(errno));
        return false;
    }

    const QFileInfo info(path);
    QByteArray pattern =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    // mkostemp makes the file 0600, so it is private before the first byte.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        fail(quint32(errno));
        return false;
    }
    m_handle = fd;
    m_path = path;
    m_newPath = QFile::decodeName(pattern);
    if (!ownerOnly) {
        mode_t mode = target.st_mode & 07777;
        if (!exists) {
            // Read back at once; nq48ctl makes no files on other threads meanwhile.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(fd, mode) != 0) {
            fail(quint32(errno));
            discard();
            return false;
        }
    }
    return true;
}

bool SaveFile::write(const char *data, qint64 length)
{
    if (m_handle < 0) {
        fail(quint32(EBADF));
        return false;
    }
    qint64 done = 0;
    while (done < length) {
        const ssize_t put = ::write(int(m_handle), data + done, size_t(length - done));
        if (put < 0) {
            if (errno == EINTR && !stopRequested())
                continue;
            fail(quint32(errno));
            return false;
        }
        done += put;
    }
    return true;
}

bool SaveFile::commit()
{
    if (m_handle < 0) {
        fail(quint32(EBADF));
        return false;
    }
    // A full disk or a lost connection to a network file system shows up here at the
    // latest, while the old file is still in place.
    int code = 0;
    if (::fsync(int(m_handle)) != 0)
        code = errno;
    if (::close(int(m_handle)) != 0 && code == 0)
        code = errno;
    m_handle = -1;
    if (code == 0 && ::rename(QFile::encodeName(m_newPath).constData(),
                              QFile::encodeName(m_path).constData()) != 0)
        code = errno;
    if (code != 0) {
        fail(quint32(code));
        discard();
        return false;
    }
    m_newPath.clear();
    return true;
}

void SaveFile::discard()
{
    if (m_handle >= 0) {
        ::close(int(m_handle));
        m_handle = -1;
    }
    if (!m_newPath.isEmpty()) {
        ::unlink(QFile::encodeName(m_newPath).constData());
        m_newPath.clear();
    }
}
