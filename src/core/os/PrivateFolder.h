#pragma once

#include <QString>

// A folder that only the current user may enter, for files that another user must not
// plant or read (the single-instance lock and socket).
class PrivateFolder final
{
public:
    // The per-user runtime folder, else one named after the user id and created
    // owner-only under the temporary folder, else (when another user holds that name)
    // under the user's cache folder. Empty when no candidate is a real folder owned by
    // the current user and closed to everyone else.
    static QString path();
    // Where a local server called name listens: a socket file in the private folder,
    // or, where local sockets are no files, a name of the user's. Empty without a
    // private folder.
    static QString localServerName(const QString &name);
    // The file itself (a link is not followed) belongs to the current user.
    static bool ownedByCurrentUser(const QString &path);
};
