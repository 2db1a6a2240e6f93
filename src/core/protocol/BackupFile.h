#pragma once

#include "core/net/MacAddress.h"
#include "core/protocol/DeviceInfoBlock.h"

#include <QJsonObject>
#include <QString>
#include <atomic>
#include <optional>

// nq48ctl backup and restore: a unit's settings as a JSON document of the nq48ctl
// schema, the passwords in it only when asked for.
class BackupFile
{
public:
    static QJsonObject content(const DeviceInfoBlock &block, bool includeSecrets);
    // The file of a unit's backup in a folder of many: 00-11-22-33-44-55.json (a Windows
    // file name holds no colon).
    static QString fileName(const MacAddress &mac);

    // Writes a new file beside path and puts it in path's place once it is complete;
    // path must be a regular file or absent. A file with secrets is readable by its owner
    // only from the start. stop (the exchange's abort flag) ends a wait. Returns an error
    // text, empty on success.
    static QString write(const QString &path, const QJsonObject &content, bool secretsInside,
                         const std::atomic<int> *stop);
    // Reads a regular file only. nullopt after setting error.
    static std::optional<QJsonObject> read(const QString &path, const std::atomic<int> *stop,
                                           QString &error);

    // Checks every field of the backup with the rules of nq48ctl set, then stores into
    // block the fields whose value differs from the block's own; nothing is stored on an
    // error. An extended field may differ only with extendedAllowed. Returns an error
    // text, empty on success.
    static QString apply(const QJsonObject &backup, DeviceInfoBlock &block, bool extendedAllowed);
};
