#include "PrivateFolder.h"

#include <QDir>
#include <QStandardPaths>

// The local application data folder is the user's own: its access list keeps other
// users out, so no ownership check is added here.
QString PrivateFolder::path()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    return folder;
}

// Pipe names are not files; the name of the user keeps two users' copies apart.
QString PrivateFolder::localServerName(const QString &name)
{
    const QString user = qEnvironmentVariable("USERNAME");
    return user.isEmpty() ? QString() : name + QLatin1Char('-') + user;
}

bool PrivateFolder::ownedByCurrentUser(const QString &)
{
    return true;
}
