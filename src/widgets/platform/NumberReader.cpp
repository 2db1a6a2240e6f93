#include "NumberReader.h"

#include "core/net/HexDigit.h"

namespace {
// strtoul reads no base above 16, so a character that is no hexadecimal digit is no
// digit of any base it uses.
int digitValue(QChar c)
{
    const int value = hexDigitValue(c);
    return value < 0 ? 99 : value;
}
} // namespace

NumberReader::Result NumberReader::parse(const QString &input)
{
    const QString text = input.trimmed();
    Result result;
    qsizetype pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    int base = 10;
    if (pos < text.size() && text[pos] == u'0') {
        base = 8;
        // "0x" counts as a prefix only with a hexadecimal digit after it; otherwise the
        // number is the 0 and the "x" is left over.
        if (pos + 2 < text.size() && (text[pos + 1] == u'x' || text[pos + 1] == u'X') &&
            digitValue(text[pos + 2]) < 16) {
            base = 16;
            pos += 2;
        }
    }
    const qsizetype firstDigit = pos;
    quint64 magnitude = 0;
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(text[pos]);
        if (digit >= base)
            break;
        magnitude = magnitude * base + quint64(digit);
        if (magnitude > 0xFFFFFFFFull) {
            result.overflow = true;
            magnitude = 0xFFFFFFFFull; // keeps the product small; the digits still count
        }
    }
    if (pos == firstDigit) {
        // No number at all: nothing is taken, not even a sign.
        result.complete = text.isEmpty();
        return result;
    }
    result.complete = pos == text.size();
    if (result.overflow)
        result.value = 0xFFFFFFFFu;
    else
        result.value = negative ? quint32(0u - quint32(magnitude)) : quint32(magnitude);
    return result;
}

std::optional<quint32> NumberReader::readWhole(const QString &text)
{
    const Result result = parse(text);
    if (!result.complete || result.overflow)
        return std::nullopt;
    return result.value;
}

std::optional<quint32> NumberReader::readLeading(const QString &text)
{
    const Result result = parse(text);
    if (result.overflow)
        return std::nullopt;
    return result.value;
}

NumberReader::HexByte NumberReader::readHexByte(const QString &input)
{
    const QString text = input.trimmed().toUpper();
    quint64 value = 0;
    bool tooLarge = false;
    for (const QChar c : text) {
        const int digit = digitValue(c);
        if (digit >= 16)
            return {HexStatus::Malformed, 0};
        value = value * 16 + quint64(digit);
        if (value > 0xFF) {
            tooLarge = true;
            value = 0x100;
        }
    }
    if (tooLarge)
        return {HexStatus::OutOfRange, 0};
    return {HexStatus::Ok, quint8(value)};
}
