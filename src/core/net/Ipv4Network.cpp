/*
 * Converts IPv4 ranges between text and the base-and-prefix form, and masks to prefix lengths.
 * parse() and toString() mirror each other: a plain address stands for a /32 in both directions.
 */
#include "Ipv4Network.h"

std::optional<Ipv4Network> Ipv4Network::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    const qsizetype slash = trimmed.indexOf(QLatin1Char('/'));
    const auto address = Ipv4Address::parse(slash < 0 ? trimmed : trimmed.left(slash));
    if (!address)
        return std::nullopt;
    int prefix = 32;
    if (slash >= 0) {
        const QString digits = trimmed.mid(slash + 1);
        bool ok = false;
        prefix = digits.toInt(&ok, 10);
        // toInt() also takes a sign, so "+8" would pass as 8 without the test of the first
        // character. The size limit refuses padded forms such as "024".
        if (!ok || digits.isEmpty() || digits.size() > 2 || !digits.at(0).isDigit() || prefix < 0 ||
            prefix > 32)
            return std::nullopt;
    }
    const Ipv4Network network(*address, prefix);
    if (network.first() != *address)
        return std::nullopt;
    return network;
}

QString Ipv4Network::toString() const
{
    if (m_prefix == 32)
        return first().toString();
    return QStringLiteral("%1/%2").arg(first().toString()).arg(m_prefix);
}

std::optional<int> Ipv4Network::prefixOf(Ipv4Address mask)
{
    const quint32 value = mask.toUInt32();
    for (int prefix = 0; prefix <= 32; ++prefix) {
        if (maskOf(prefix) == value)
            return prefix;
    }
    return std::nullopt;
}
