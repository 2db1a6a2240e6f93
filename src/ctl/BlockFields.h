#pragma once

#include "core/protocol/DeviceInfoBlock.h"

#include <QJsonObject>
#include <QStringList>
#include <array>
#include <optional>

// The block's fields by name for the command line: shown as JSON, set from
// NAME=VALUE with the ranges the settings pages allow.
class BlockFields
{
public:
    // Every interpreted field; the passwords only as whether they are set.
    static QJsonObject toJson(const DeviceInfoBlock &block);

    // Stores VALUE into the field NAME of the block. Extended fields need
    // extendedAllowed. Returns an error text, empty on success.
    static QString assign(DeviceInfoBlock &block, const QString &name, const QByteArray &value,
                          bool extendedAllowed);
    // Fields whose value is a secret and so never comes from the command line itself.
    static bool isSecret(const QString &name);
    static QStringList names();

    // "00:11:22:33:44:55", "00-11-22-33-44-55" or "001122334455".
    static std::optional<std::array<quint8, 6>> parseMac(const QString &text);
    static QString macText(const std::array<quint8, 6> &mac);
};
