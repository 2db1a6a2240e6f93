#pragma once

#include "core/net/MacAddress.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The report of a command on many units: a line per unit ("MAC state: detail"), or with
// --json one document with an object per unit, printed once all have ended.
class CtlUnitReport final
{
public:
    explicit CtlUnitReport(bool json) : m_json(json) {}

    // code: a result code, left out when 0; extra: more members of the unit's object.
    void add(const MacAddress &mac, const QString &state, int code, const QString &detail,
             const QJsonObject &extra = {});
    // The document, with --json; dryRun marks a plan that was not sent.
    void finish(bool dryRun) const;

private:
    bool m_json;
    QJsonArray m_units;
};
