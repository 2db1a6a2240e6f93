#include "PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat() looks at a link itself, so a link to a folder fails S_ISDIR. Mode 0700 passes; 0750 does
// not.
bool trusted(const QString &folder)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

} // namespace

QString PrivateFolder::path()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && trusted(runtime))
        return QDir::cleanPath(runtime);
    // Keyed by the user id, not by $USER, which may be unset or name someone else.
    const QString name = QStringLiteral("nq48-%1").arg(::geteuid());
    const QString temporary = QDir(QDir::tempPath()).filePath(name);
    ::mkdir(QFile::encodeName(temporary).constData(), S_IRWXU);
    if (trusted(temporary))
        return temporary;
    // Anyone may take the name in the shared temporary folder first; in the user's own
    // cache folder no one else can.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache) || !QDir().mkpath(cache))
        return QString();
    const QString own = QDir(cache).filePath(name);
    ::mkdir(QFile::encodeName(own).constData(), S_IRWXU);
    return trusted(own) ? QDir::cleanPath(own) : QString();
}

QString PrivateFolder::localServerName(const QString &name)
{
    const QString folder = path();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name + u".socket");
}

bool PrivateFolder::ownedByCurrentUser(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && info.st_uid == ::geteuid();
}
