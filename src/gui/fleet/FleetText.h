#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

class FleetPlan;
struct DeviceEntry;

// The fleet window's texts built from the core's results: the preview of a plan, a
// unit's name in a line, a result code with its message.
class FleetText
{
public:
    // "No.3 02:48:00:00:00:01（10.48.0.101）"
    static QString unitName(int index, const DeviceEntry &entry);
    // What parts a unit's name from its line ("：") and the items of a list ("、"), in the
    // language of the windows.
    static QString colon();
    static QString listSeparator();
    // "localPort 10001 → 4001、searchPassword 変更"; empty for no change.
    static QString changes(const QJsonArray &changes);
    // "RESULT_NO_REPLY 18：デバイスからの応答が確認できません。" inside the failure text.
    static QString failure(int code);
    // The same with another text in place of the code's message.
    static QString failure(int code, const QString &detail);
    // A line per unit with what changes, its error, or that nothing changes, after a
    // heading that counts them. indexes: each plan unit's device table index.
    static QStringList preview(const FleetPlan &plan, const QList<int> &indexes);
};
