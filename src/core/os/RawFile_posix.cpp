/*
 * Wraps one file descriptor, with -1 standing for closed. Each failure passes through fail(),
 * which stores the errno value and the cause derived from it; a later success does not clear them.
 * open() must succeed before size() or read(), which otherwise fail with EBADF.
 */
#include "RawFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RawFile::~RawFile()
{
    close();
}

bool RawFile::open(const QString &path)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    int fd = -1;
    do {
        // Non-blocking, so that a named pipe cannot hold the open; plain files read alike.
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        fail(quint32(errno));
        return false;
    }
    struct stat info
    {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // A folder can be opened read-only, hence the explicit refusal. The code is taken before
        // ::close(), which may change errno. If fstat() failed, info is still zero and errno is
        // used.
        const int code = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        fail(quint32(code));
        return false;
    }
    m_handle = fd;
    return true;
}

qint64 RawFile::size()
{
    struct stat info
    {};
    if (m_handle < 0 || ::fstat(int(m_handle), &info) != 0) {
        fail(m_handle < 0 ? quint32(EBADF) : quint32(errno));
        return -1;
    }
    return qint64(info.st_size);
}

qint64 RawFile::read(char *data, qint64 length)
{
    if (m_handle < 0) {
        fail(quint32(EBADF));
        return -1;
    }
    qint64 done = 0;
    // One ::read() may deliver less than asked, so it is repeated until length is reached or the
    // file ends. An interrupted call is simply tried again.
    while (done < length) {
        const ssize_t got = ::read(int(m_handle), data + done, size_t(length - done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail(quint32(errno));
            // Bytes read before the error are in data, but their count is not reported.
            return -1;
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void RawFile::close()
{
    if (m_handle >= 0) {
        ::close(int(m_handle));
        // Makes a second close(), such as the destructor's, do nothing.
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
    switch (int(code)) {
    case ENOENT:
        return CauseFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return CauseBadPath;
    case EMFILE:
    case ENFILE:
        return CauseTooManyOpenFiles;
    case EACCES:
    case EPERM:
    // This is the code open() sets for a folder.
    case EISDIR:
    case EROFS:
        return CauseAccessDenied;
    case EBADF:
        return CauseInvalidFile;
    case EIO:
        return CauseHardIO;
    case EBUSY:
    case ETXTBSY:
        return CauseSharingViolation;
    case ENOSPC:
        return CauseDiskFull;
    default:
        return CauseGeneric;
    }
}
