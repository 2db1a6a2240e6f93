/*
 * Keeps a text file of MAC and address pairs under a header line, the latest finds at the top.
 * remember() merges a search's units with what load() returns and replaces the file; load() in
 * turn drops what it cannot parse, so a damaged line costs one unit and not the list. An empty
 * path turns both into no-ops.
 */
#include "KnownUnits.h"

#include "core/settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <set>

namespace {
constexpr char Header[] = "nq48-known-units 1";
// A line is "MAC ADDRESS": 17 + 1 + 15 characters.
constexpr qint64 LineLimit = 64;
// One line more than MostUnits, for the header: 1025 * 64 = 65600 bytes.
constexpr qint64 FileLimit = (KnownUnits::MostUnits + 1) * LineLimit;
} // namespace

QString KnownUnits::userCacheFile()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return QString();
    return cache + QStringLiteral("/%1/%2/known-units")
                       .arg(QLatin1String(SettingsStore::Vendor),
                            QLatin1String(SettingsStore::Application));
}

std::vector<KnownUnits::Unit> KnownUnits::load() const
{
    std::vector<Unit> units;
    if (m_path.isEmpty())
        return units;
    const QFileInfo info(m_path);
    // Only a regular file of a plausible size: a FIFO or a device there would block or
    // never end.
    if (!info.isFile() || info.size() > FileLimit)
        return units;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return units;
    // Another header, such as one with a different number, makes the file count as empty; the next
    // remember() with units then writes it anew.
    if (file.readLine(LineLimit).trimmed() != Header)
        return units;
    std::set<MacAddress> seen;
    while (!file.atEnd() && int(units.size()) < MostUnits) {
        const QList<QByteArray> parts = file.readLine(LineLimit).trimmed().split(' ');
        if (parts.size() != 2)
            continue;
        const auto mac = MacAddress::parse(QString::fromLatin1(parts[0]));
        const auto address = Ipv4Address::parse(QByteArrayView(parts[1]));
        // The insert stands last so that a rejected line does not claim its MAC. Of two lines with
        // one MAC the upper one stays, which is the more recent.
        if (mac && address && mac->isUnitAddress() && seen.insert(*mac).second)
            units.push_back({*mac, *address});
    }
    return units;
}

bool KnownUnits::remember(const std::vector<Unit> &found) const
{
    if (m_path.isEmpty() || found.empty())
        return true;
    const std::vector<Unit> known = load();
    std::vector<Unit> units;
    std::set<MacAddress> seen;
    // The order of the lists decides: found A at .9 with known A at .5 and B at .6 gives A at .9,
    // then B at .6. When the list is full, the units not seen for longest fall off.
    for (const std::vector<Unit> *list : {&found, &known}) {
        for (const Unit &unit : *list) {
            if (int(units.size()) < MostUnits && unit.mac.isUnitAddress() &&
                seen.insert(unit.mac).second)
                units.push_back(unit);
        }
    }
    // A search that found the same units as the last one leaves the file alone.
    const auto same = [](const Unit &a, const Unit &b) {
        return a.mac == b.mac && a.address == b.address;
    };
    // Lengths and order count too, so the same units found in another order do rewrite the file.
    if (std::equal(units.begin(), units.end(), known.begin(), known.end(), same))
        return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // The new text replaces the old file only in commit(), so a reader does not meet half a list.
    // A failed write() makes commit() return false, which is why its own result is not looked at.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QByteArray text = QByteArray(Header) + '\n';
    for (const Unit &unit : units)
        text += unit.mac.toString().toLatin1() + ' ' + unit.address.toString().toLatin1() + '\n';
    file.write(text);
    return file.commit();
}
