#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <compare>
#include <optional>

// An IPv4 address held as a number with the first dotted part in the high byte, the
// form the device table, the host interfaces and the sockets share.
class Ipv4Address final
{
public:
    constexpr Ipv4Address() = default;
    constexpr explicit Ipv4Address(quint32 value) : m_value(value) {}
    constexpr Ipv4Address(quint8 a, quint8 b, quint8 c, quint8 d)
        : m_value(quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | d)
    {}

    // Four dotted decimal parts of 0..255, none empty.
    static std::optional<Ipv4Address> parse(QByteArrayView text);
    static std::optional<Ipv4Address> parse(const QString &text);

    QString toString() const; // dotted quad
    constexpr quint32 toUInt32() const { return m_value; }
    constexpr std::array<quint8, 4> bytes() const
    {
        return {quint8(m_value >> 24), quint8(m_value >> 16), quint8(m_value >> 8),
                quint8(m_value)};
    }

    friend constexpr bool operator==(Ipv4Address, Ipv4Address) = default;
    friend constexpr auto operator<=>(Ipv4Address, Ipv4Address) = default;

private:
    quint32 m_value = 0;
};
