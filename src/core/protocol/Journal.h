#pragma once

#include "DeviceInfoBlock.h"
#include "DeviceTable.h"
#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

// The per-user record of what both front ends did to units: one JSON line for each
// write, restore, firmware update and factory reset, with the time, the user, the PC
// address, the unit, the fields before and after (passwords only as changed) and the
// result. Lines are added in a single write each, so the tool and nq48ctl may add to
// the same file at once; the record never changes what the operation did.
class Journal final
{
public:
    // No line is longer, its line end included: a line that would be is written
    // without its list of changes (their count stays).
    static constexpr qsizetype MaxLineLength = 16384;

    struct Record
    {
        QString operation; // "set", "restore", "write", "firmware", "reset"
        MacAddress mac;
        Ipv4Address pcAddress; // zero when no one address was used
        QJsonArray changes;    // of changes()
        int result = 0;
        // Anything else worth keeping of this operation (the firmware version before an
        // update); added to the line as it is.
        QJsonObject details;
    };

    // An empty path keeps nothing.
    explicit Journal(const QString &path) : m_path(path) {}
    // A firmware update of the unit of entry, from the PC address that found it: the
    // version before and the image's size.
    static Record firmwareRecord(const DeviceEntry &entry, qsizetype imageBytes, int result);
    // The user's journal in the tool's data folder; the programs use it, tests do not.
    static QString userDataFile();

    // The fields that differ, by the names of nq48ctl set, each as {"field", "before",
    // "after"}; a password only as {"field", "change": "changed"}.
    static QJsonArray changes(const DeviceInfoBlock &before, const DeviceInfoBlock &after);
    // The result code's symbolic name, "RESULT_NO_REPLY".
    static QString resultName(int code);
    // The line for a record, its line end included.
    static QByteArray line(const Record &record, const QDateTime &time, const QString &user,
                           const QString &program);

    // Adds the record's line; an error text when it could not be written, empty when it
    // was (or there is no journal).
    QString append(const Record &record) const;

    // An entry as one line of text: time, user, PC address, MAC, operation, result name
    // and code, then the changes ("localPort 10001 -> 4001, searchPassword changed").
    static QString entryText(const QJsonObject &entry);
    // Each change of a list of changes() as text: "localPort 10001 -> 4001".
    static QStringList changesText(const QJsonArray &changes);

    struct Contents
    {
        QList<QJsonObject> entries;
        int skipped = 0; // lines that are no entry (cut short, edited by hand)
    };
    // Every entry, oldest first; a missing file has none. nullopt after setting error.
    std::optional<Contents> read(const std::atomic<int> *stop, QString &error) const;

private:
    QString m_path;
};
