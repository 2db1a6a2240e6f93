#pragma once

#include <QFile>
#include <QJsonObject>

// One JSON object per line for every datagram and stream the simulator receives,
// flushed at once so that a test reads exactly what the tool has sent so far.
class SimLog
{
public:
    // An empty path logs nothing.
    bool open(const QString &path, QString *error);
    void write(QJsonObject line);

private:
    QFile m_file;
};
