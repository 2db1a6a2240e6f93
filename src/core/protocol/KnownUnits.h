#pragma once

#include "DeviceTable.h"
#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"

#include <QString>
#include <vector>

// The units that earlier searches found, MAC and address, kept in a small per-user cache
// file so that a sweep of search targets asks them first. Only a hint: a file that is
// missing, broken or not writable leaves the search as it would be without it.
class KnownUnits final
{
public:
    static constexpr int MostUnits = 1024;

    struct Unit
    {
        MacAddress mac;
        Ipv4Address address;
    };

    // An empty path keeps nothing.
    explicit KnownUnits(const QString &path) : m_path(path) {}
    // The user's cache file, beside the tool's other caches; the programs use it, tests
    // do not.
    static QString userCacheFile();

    // The units remembered, the most recently found first.
    std::vector<Unit> load() const;
    // Puts the found units first (each MAC once, its latest address), keeps at most
    // MostUnits and writes the file anew; false when it could not be written.
    bool remember(const std::vector<Unit> &found) const;

private:
    QString m_path;
};
