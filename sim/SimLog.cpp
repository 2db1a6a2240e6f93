#include "SimLog.h"

#include <QDateTime>
#include <QJsonDocument>

#if defined(Q_OS_UNIX)
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The log holds search passwords as sent: it is owner-only from the moment it exists,
// and a link planted at its path is refused rather than followed.
bool SimLog::open(const QString &path, QString *error)
{
    if (path.isEmpty())
        return true;
#if defined(Q_OS_UNIX)
    const int fd =
        ::open(QFile::encodeName(path).constData(),
               O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    int code = fd < 0 ? errno : 0;
    struct stat info
    {};
    if (code == 0 && ::fstat(fd, &info) != 0)
        code = errno;
    else if (code == 0 && !S_ISREG(info.st_mode))
        code = EINVAL;
    // An older log may have been left open to others.
    else if (code == 0 && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0 &&
             ::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        code = errno;
    if (code != 0) {
        if (fd >= 0)
            ::close(fd);
        if (error)
            *error = code == ELOOP ? QStringLiteral("%1 is a symbolic link").arg(path)
                                   : QString::fromLocal8Bit(std::strerror(code));
        return false;
    }
    if (!m_file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
#else
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
#endif
        if (error)
            *error = m_file.errorString();
        return false;
    }
    return true;
}

void SimLog::write(QJsonObject line)
{
    if (!m_file.isOpen())
        return;
    line.insert(QStringLiteral("time"), QDateTime::currentMSecsSinceEpoch());
    m_file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    m_file.flush();
}
