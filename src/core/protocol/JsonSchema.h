#pragma once

#include "core/protocol/DeviceTable.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <atomic>
#include <optional>

// The versioned JSON documents nq48ctl prints and reads (docs/nq48ctl-json.md).
// Every document carries "schema"; a change that could break a reader gets a new
// version.
class JsonSchema
{
public:
    static constexpr char Version[] = "nq48ctl/1";

    // show, set and backup: the unit's settings.
    static QJsonObject unit(const DeviceInfoBlock &block);
    // search --json: the units found, in the order of the plain listing.
    static QJsonObject searchResult(const QList<const DeviceEntry *> &entries);

    static bool hasVersion(const QJsonObject &document);
    // The JSON object in the regular file at path, at most maxSize bytes; nullopt with
    // error set otherwise (what names the kind of file: "a backup").
    static std::optional<QJsonObject> readObject(const QString &path, const std::atomic<int> *stop,
                                                 qint64 maxSize, const QString &what,
                                                 QString &error);
    static QByteArray text(const QJsonObject &document);
};
