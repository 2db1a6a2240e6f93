#pragma once

#include <QString>
#include <QtGlobal>

#include <array>
#include <compare>
#include <optional>

// A device's six-byte hardware address, in wire order.
class MacAddress final
{
public:
    using Bytes = std::array<quint8, 6>;

    constexpr MacAddress() = default;
    constexpr MacAddress(const Bytes &bytes) : m_bytes(bytes) {} // NOLINT: a MAC is its bytes

    // The six bytes at data, as they stand in a datagram or block.
    static MacAddress fromWire(const char *data);

    // "00:11:22:AA:BB:FF", "00-11-22-aa-bb-ff" or "001122AABBFF", blanks around it
    // ignored; nothing else.
    static std::optional<MacAddress> parse(const QString &text);
    // Exactly twelve characters after trimming, each pair read as hexadecimal up to its
    // first non-hexadecimal character (the form the search keeps in the settings store).
    static std::optional<MacAddress> parseStored(const QString &text);

    // "%02X:%02X:%02X:%02X:%02X:%02X"
    QString toString() const;
    // "%02X%02X%02X%02X%02X%02X"
    QString toStoredString() const;
    // Any number of bytes, upper-case pairs joined by ':' (adapter addresses vary in length).
    static QString format(const quint8 *bytes, int count, QStringView separator = u":");

    constexpr const Bytes &bytes() const { return m_bytes; }
    bool isZero() const;
    bool isBroadcast() const;
    // What a user may name as a unit: neither all zeros nor all ones.
    bool isUnitAddress() const { return !isZero() && !isBroadcast(); }

    friend constexpr bool operator==(const MacAddress &, const MacAddress &) = default;
    friend constexpr auto operator<=>(const MacAddress &, const MacAddress &) = default;

private:
    Bytes m_bytes{};
};
