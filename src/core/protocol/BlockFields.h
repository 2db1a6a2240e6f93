#pragma once

#include "core/protocol/DeviceFieldRules.h"
#include "core/protocol/DeviceInfoBlock.h"

#include <QJsonObject>
#include <QStringList>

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
    // Why the settings pages would refuse a block, in the command line's words.
    static QString refusalText(DeviceFieldRules::Refusal refusal);
    // The rules across fields that every write must meet (set and restore alike), as the
    // settings pages check the whole block, extended fields included: what they refuse
    // would make every later write from the tool fail. Empty when the block meets them.
    static QString wholeBlockError(const DeviceInfoBlock &block);
    // Fields whose value is a secret and so never comes from the command line itself.
    static bool isSecret(const QString &name);
    static QStringList names();
};
