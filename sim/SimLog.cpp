#include "SimLog.h"

#include <QDateTime>
#include <QJsonDocument>

bool SimLog::open(const QString &path, QString *error)
{
    if (path.isEmpty())
        return true;
    m_file.setFileName(path);
    // The log holds search passwords as sent: readable by its owner only.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append) ||
        !m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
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
