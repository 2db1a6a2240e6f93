/*
 * Reads and writes the fields of a configuration image straight in its byte array, with no decoded
 * copy beside it. Numbers, addresses and text are found through the offsets of the Field
 * constants; serial settings are also translated between stored codes and list positions. The
 * methods do no length check of their own, so the block must be valid before they are called.
 */
#include "DeviceInfoBlock.h"

#include <algorithm>

namespace {

template <std::size_t N>
int positionOf(const std::array<quint8, N> &codes, quint8 code, int fallback)
{
    const auto it = std::find(codes.begin(), codes.end(), code);
    return it == codes.end() ? fallback : static_cast<int>(it - codes.begin());
}

// A position outside the table, such as -1, gives the fallback's code; the fallback itself is not
// checked and must lie in the table.
template <std::size_t N>
quint8 codeAt(const std::array<quint8, N> &codes, int position, int fallback)
{
    if (position < 0 || position >= static_cast<int>(N))
        position = fallback;
    return codes[static_cast<std::size_t>(position)];
}

bool isPrintable(char c)
{
    // Holds for signed and unsigned char alike: bytes from 0x80 up are negative in one case and
    // above 0x7E in the other.
    return c >= 0x20 && c <= 0x7E;
}

} // namespace

quint16 DeviceInfoBlock::number(Field field) const
{
    // High byte first: 0x1F 0x90 gives 31 * 256 + 144 = 8080.
    return static_cast<quint16>(byte(field.offset) * 256 + byte(field.offset + 1));
}

void DeviceInfoBlock::setNumber(Field field, quint16 value)
{
    setByte(field.offset, static_cast<quint8>(value >> 8));
    setByte(field.offset + 1, static_cast<quint8>(value & 0xFF));
}

std::array<quint8, 4> DeviceInfoBlock::address(Field field) const
{
    return {byte(field.offset), byte(field.offset + 1), byte(field.offset + 2),
            byte(field.offset + 3)};
}

void DeviceInfoBlock::setAddress(Field field, const std::array<quint8, 4> &parts)
{
    for (int i = 0; i < 4; ++i)
        setByte(field.offset + i, parts[static_cast<std::size_t>(i)]);
}

Ipv4Address DeviceInfoBlock::addressValue(Field field) const
{
    const auto parts = address(field);
    return Ipv4Address(parts[0], parts[1], parts[2], parts[3]);
}

MacAddress DeviceInfoBlock::mac() const
{
    MacAddress::Bytes bytes{};
    for (int i = 0; i < 6; ++i)
        bytes[static_cast<std::size_t>(i)] = byte(macAddress.offset + i);
    return MacAddress(bytes);
}

QString DeviceInfoBlock::readText(Field field) const
{
    QByteArray text = m_bytes.mid(field.offset, field.width);
    for (char &c : text) {
        if (!isPrintable(c))
            c = ' ';
    }
    while (text.endsWith(' '))
        text.chop(1);
    // Leading spaces stay in the other texts, so that the password check can still see and refuse
    // them.
    if (field.offset == domainName.offset) {
        while (text.startsWith(' '))
            text.remove(0, 1);
    }
    return QString::fromLatin1(text);
}

void DeviceInfoBlock::normalizeText(Field field)
{
    for (int i = field.offset; i < field.offset + field.width; ++i) {
        if (!isPrintable(m_bytes.at(i)))
            m_bytes[i] = ' ';
    }
}

void DeviceInfoBlock::writeText(Field field, const QByteArray &text)
{
    // Exactly width bytes in either case, so the copy neither leaves old text behind nor runs into
    // the next field: "abc" in an 8-byte field gets five spaces.
    const QByteArray padded = text.left(field.width).leftJustified(field.width, ' ');
    std::copy(padded.begin(), padded.end(), m_bytes.begin() + field.offset);
}

int DeviceInfoBlock::baudRatePosition() const
{
    // Code 0xF4 is at position 3, 9600 baud; a code not in the table, such as 0x00, reads as
    // position 6, 57600, and the stored byte stays.
    return positionOf(baudRateCodes, byte(baudRateCode.offset), defaultBaudRatePosition);
}
int DeviceInfoBlock::dataBitsPosition() const
{
    return positionOf(dataBitsCodes, byte(dataBits.offset), defaultDataBitsPosition);
}
int DeviceInfoBlock::parityPosition() const
{
    return positionOf(parityCodes, byte(parity.offset), defaultParityPosition);
}
int DeviceInfoBlock::stopBitsPosition() const
{
    return positionOf(stopBitsCodes, byte(stopBits.offset), defaultStopBitsPosition);
}
int DeviceInfoBlock::flowControlPosition() const
{
    return positionOf(flowControlCodes, byte(flowControl.offset), defaultFlowControlPosition);
}

void DeviceInfoBlock::setBaudRatePosition(int position)
{
    // Storing position 6 after an unknown code was read as 6 replaces that code with 0xFE.
    setByte(baudRateCode.offset, codeAt(baudRateCodes, position, defaultBaudRatePosition));
}
void DeviceInfoBlock::setDataBitsPosition(int position)
{
    setByte(dataBits.offset, codeAt(dataBitsCodes, position, defaultDataBitsPosition));
}
void DeviceInfoBlock::setParityPosition(int position)
{
    setByte(parity.offset, codeAt(parityCodes, position, defaultParityPosition));
}
void DeviceInfoBlock::setStopBitsPosition(int position)
{
    setByte(stopBits.offset, codeAt(stopBitsCodes, position, defaultStopBitsPosition));
}
void DeviceInfoBlock::setFlowControlPosition(int position)
{
    setByte(flowControl.offset, codeAt(flowControlCodes, position, defaultFlowControlPosition));
}
