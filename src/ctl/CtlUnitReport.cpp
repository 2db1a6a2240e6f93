#include "CtlUnitReport.h"

#include "CtlOutput.h"
#include "CtlSession.h"

#include "core/protocol/JsonSchema.h"

void CtlUnitReport::add(const MacAddress &mac, const QString &state, int code,
                        const QString &detail, const QJsonObject &extra)
{
    if (!m_json) {
        QString text = mac.toString() + QLatin1Char(' ') + state;
        if (!detail.isEmpty())
            text += QStringLiteral(": ") + detail;
        CtlSession::printLine(text);
        return;
    }
    QJsonObject line{{QStringLiteral("macAddress"), mac.toString()},
                     {QStringLiteral("state"), state}};
    if (code != 0)
        line.insert(QStringLiteral("result"), code);
    if (!detail.isEmpty())
        line.insert(QStringLiteral("detail"), detail);
    for (auto it = extra.begin(); it != extra.end(); ++it)
        line.insert(it.key(), it.value());
    m_units.append(line);
}

void CtlUnitReport::finish(bool dryRun) const
{
    if (!m_json)
        return;
    QJsonObject document{{QStringLiteral("schema"), QLatin1String(JsonSchema::Version)},
                         {QStringLiteral("units"), m_units}};
    if (dryRun)
        document.insert(QStringLiteral("dryRun"), true);
    CtlOutput::line(JsonSchema::text(document));
}
