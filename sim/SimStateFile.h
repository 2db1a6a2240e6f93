#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The blocks in force, kept in a JSON file by MAC address so that a written
// configuration survives a restart of the simulator.
class SimStateFile
{
public:
    // A missing file is an empty state. A broken one gives false and a message.
    static bool load(const QString &path, QHash<QString, QByteArray> &blocks, QString *error);
    static bool save(const QString &path, const QHash<QString, QByteArray> &blocks, QString *error);
};
