/*
 * Converts between dotted text and the 32-bit form with the first part in the high byte.
 */
#include "Ipv4Address.h"

#include <QList>

std::optional<Ipv4Address> Ipv4Address::parse(QByteArrayView text)
{
    // Empty parts are kept by split(), so "1.2..4" passes the count of four and is refused in the
    // loop.
    const QList<QByteArray> parts = text.toByteArray().split('.');
    if (parts.size() != 4)
        return std::nullopt;
    quint32 value = 0;
    for (const QByteArray &part : parts) {
        bool ok = false;
        const uint number = part.toUInt(&ok, 10);
        if (!ok || part.isEmpty() || number > 255)
            return std::nullopt;
        value = (value << 8) | number;
    }
    return Ipv4Address(value);
}

std::optional<Ipv4Address> Ipv4Address::parse(const QString &text)
{
    // Must precede toLatin1(), which would replace characters it cannot represent.
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    return parse(QByteArrayView(text.toLatin1()));
}

QString Ipv4Address::toString() const
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(m_value >> 24)
        .arg((m_value >> 16) & 0xFF)
        .arg((m_value >> 8) & 0xFF)
        .arg(m_value & 0xFF);
}
