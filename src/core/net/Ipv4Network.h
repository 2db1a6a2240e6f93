#pragma once

#include "Ipv4Address.h"

#include <QString>
#include <optional>

// An IPv4 address range in CIDR form: a first address and a prefix length of 0..32.
class Ipv4Network final
{
public:
    constexpr Ipv4Network() = default;
    // The network that holds address; bits past the prefix are cleared.
    constexpr Ipv4Network(Ipv4Address address, int prefixLength)
        : m_base(address.toUInt32() & maskOf(prefixLength)), m_prefix(prefixLength)
    {}

    // "10.1.2.0/24" or a plain address (a /32). The address must be the range's first
    // one: "10.1.2.3/24" is refused, as it most likely hides a typing slip.
    static std::optional<Ipv4Network> parse(const QString &text);

    constexpr Ipv4Address first() const { return Ipv4Address(m_base); }
    constexpr Ipv4Address last() const { return Ipv4Address(m_base | ~maskOf(m_prefix)); }
    constexpr int prefixLength() const { return m_prefix; }
    constexpr quint64 size() const { return quint64(1) << (32 - m_prefix); }
    constexpr bool contains(Ipv4Address address) const
    {
        return (address.toUInt32() & maskOf(m_prefix)) == m_base;
    }
    QString toString() const; // "10.1.2.0/24", a /32 as the plain address

    static constexpr quint32 maskOf(int prefixLength)
    {
        return prefixLength <= 0 ? 0u
                                 : ~quint32(0) << (32 - (prefixLength > 32 ? 32 : prefixLength));
    }
    // The prefix length of a contiguous mask; nullopt for one with holes.
    static std::optional<int> prefixOf(Ipv4Address mask);

    friend constexpr bool operator==(const Ipv4Network &, const Ipv4Network &) = default;

private:
    quint32 m_base = 0;
    int m_prefix = 32;
};
