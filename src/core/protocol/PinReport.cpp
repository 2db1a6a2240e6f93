/*
 * Finds the tag and joins the four bytes after it, lowest first: 01 00 00 01 becomes 0x01000001,
 * CTS and DCD set.
 */
#include "PinReport.h"

#include "DatagramBuffer.h"

namespace {
quint32 byteAt(const char *data, int offset)
{
    // Through quint8, or a byte from 0x80 up could be sign-extended and set the bits of its
    // neighbours.
    return quint32(static_cast<quint8>(data[offset]));
}
} // namespace

std::optional<quint32> PinReport::read(const DatagramBuffer &buffer)
{
    const int at = buffer.find(Tag);
    if (at < 0 || buffer.size() - at < Size)
        return std::nullopt;
    const char *report = buffer.data() + at;
    return byteAt(report, 4) | (byteAt(report, 5) << 8) | (byteAt(report, 6) << 16) |
           (byteAt(report, 7) << 24);
}
