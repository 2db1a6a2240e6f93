#pragma once

#include "SystemError.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// One record added to the end of a file in a single write, so that two programs adding
// to the same file at once do not mix their records. Only a regular file (made when
// absent, readable by its owner only) is written: a named pipe, a device, a link or a
// folder at the path is refused without waiting and without a byte written.
class AppendFile final
{
public:
    AppendFile() = default;
    AppendFile(const AppendFile &) = delete;
    AppendFile &operator=(const AppendFile &) = delete;

    // Makes the missing folders of path, then adds bytes; false on any failure.
    bool append(const QString &path, const QByteArray &bytes);

    // Of the last failure.
    quint32 errorCode() const { return m_error; }
    bool notRegular() const { return m_notRegular; }
    QString errorText() const
    {
        return m_notRegular ? QStringLiteral("not a regular file")
                            : SystemError::messageText(m_error);
    }

private:
    bool m_notRegular = false;
    quint32 m_error = 0;
};
