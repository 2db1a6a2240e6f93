#pragma once

#include <QString>

#include <optional>

// Numbers typed into the tool's fields. Text is trimmed of blanks, then read as an
// unsigned 32-bit number whose base comes from the text, as the C library's strtoul
// with base 0 does on a 32-bit unsigned long: "0x"/"0X" hexadecimal, a leading 0
// octal, otherwise decimal, an optional sign (a minus wraps around, "-1" reads as
// 4294967295). A value too large for 32 bits is out of range.
class NumberReader
{
public:
    struct Result
    {
        quint32 value = 0;     // 0 when no number starts the text; 0xFFFFFFFF on overflow
        bool complete = false; // the whole (trimmed) text was taken; an empty text is complete
        bool overflow = false; // too large for 32 bits
    };

    static Result parse(const QString &text);

    // Fields that refuse trailing characters (ports): empty when characters remain or the
    // number does not fit in 32 bits. An empty text reads as 0.
    static std::optional<quint32> readWhole(const QString &text);
    // Fields that ignore trailing characters (times, sizes): a text without a number reads
    // as 0; empty only when the number does not fit in 32 bits.
    static std::optional<quint32> readLeading(const QString &text);

    // Two hexadecimal digits (or fewer) of a byte field: only 0-9 and A-F (either case)
    // after trimming; an empty text is 0.
    enum class HexStatus { Ok, Malformed, OutOfRange };
    struct HexByte
    {
        HexStatus status = HexStatus::Ok;
        quint8 value = 0;
    };
    static HexByte readHexByte(const QString &text);
};
