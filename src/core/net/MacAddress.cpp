/*
 * Reads hardware addresses from raw bytes or text and writes them back as upper-case hexadecimal.
 * parse() refuses any bad digit, while parseStored() checks only the length and takes what it can
 * from each pair. Both string forms come from format(), and either parser accepts what
 * toStoredString() gives.
 */
#include "MacAddress.h"

#include "HexDigit.h"

#include <algorithm>
#include <cstring>

// The caller must make sure that six bytes can be read at data; no alignment is needed.
MacAddress MacAddress::fromWire(const char *data)
{
    Bytes bytes{};
    std::memcpy(bytes.data(), data, bytes.size());
    return MacAddress(bytes);
}

std::optional<MacAddress> MacAddress::parse(const QString &text)
{
    QString digits = text.trimmed();
    if (digits.size() == 17) {
        const QChar separator = digits.at(2);
        if (separator != u':' && separator != u'-')
            return std::nullopt;
        // The separators stand at 2, 5, 8, 11 and 14 and must all equal the first, so mixed ':'
        // and '-' are refused.
        for (int i = 2; i < 17; i += 3) {
            if (digits.at(i) != separator)
                return std::nullopt;
        }
        digits.remove(separator);
    }
    // Also catches a separator standing where a digit belongs, since remove() took it out too and
    // left fewer than twelve.
    if (digits.size() != 12)
        return std::nullopt;
    Bytes bytes{};
    for (int i = 0; i < 6; ++i) {
        const int high = hexDigitValue(digits.at(i * 2));
        const int low = hexDigitValue(digits.at(i * 2 + 1));
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes[std::size_t(i)] = quint8(high * 16 + low);
    }
    return MacAddress(bytes);
}

std::optional<MacAddress> MacAddress::parseStored(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() != 12)
        return std::nullopt;
    Bytes bytes{};
    for (int i = 0; i < 6; ++i) {
        int value = 0;
        for (int j = 0; j < 2; ++j) {
            const int digit = hexDigitValue(trimmed.at(i * 2 + j));
            // Leaves only this pair, keeping the value so far: "1G" gives 1, "G1" gives 0 and "AB"
            // gives 171.
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        bytes[std::size_t(i)] = quint8(value);
    }
    return MacAddress(bytes);
}

QString MacAddress::format(const quint8 *bytes, int count, QStringView separator)
{
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    QString text;
    // The separator goes before every pair but the first, so none trails, and a count of 0 gives
    // an empty text.
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text.append(separator);
        text.append(QChar(Digits[bytes[i] >> 4]));
        text.append(QChar(Digits[bytes[i] & 0x0F]));
    }
    return text;
}

QString MacAddress::toString() const
{
    return format(m_bytes.data(), int(m_bytes.size()));
}

QString MacAddress::toStoredString() const
{
    return format(m_bytes.data(), int(m_bytes.size()), {});
}

bool MacAddress::isZero() const
{
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](quint8 b) { return b == 0x00; });
}

bool MacAddress::isBroadcast() const
{
    return std::all_of(m_bytes.begin(), m_bytes.end(), [](quint8 b) { return b == 0xFF; });
}
