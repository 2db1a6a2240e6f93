#include "TraceLog.h"

#include "core/protocol/DeviceInfoBlock.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/SearchOperation.h"

#include <QHostAddress>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const char *const Tags[] = {"FOND", "IAMI", "SETS", "SETI", "REST", "REOK", "FIRM", "SCPS"};

constexpr int SearchPasswordOffset = 4; // after the tag of a search request

// Tags whose messages are masked as a settings block, with field offsets counted from the tag's
// first byte. A new message of this kind has to be added both here and to Tags, or its passwords
// would be printed.
bool isBlockTag(const char *tag)
{
    return std::memcmp(tag, "IAMI", 4) == 0 || std::memcmp(tag, "SETS", 4) == 0 ||
           std::memcmp(tag, "SETI", 4) == 0 || std::memcmp(tag, "FIRM", 4) == 0;
}

QByteArray endpoint(quint32 address, quint16 port)
{
    return QHostAddress(address).toString().toLatin1() + ':' + QByteArray::number(port);
}

} // namespace

void TraceLog::install(ExchangeContext &context)
{
    context.setWireTrace(&TraceLog::write);
}

void TraceLog::write(const WireTraceEvent &event)
{
    // The line and its newline go out in one call, not in pieces that other output could split.
    const QByteArray text = line(event, QTime::currentTime()) + '\n';
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stderr);
    std::fflush(stderr);
}

// Finds the known tag that starts earliest, wherever it lies in the data. Once one is found, later
// tags are tried only at smaller offsets: after a hit at 20, offsets 0 to 19 remain. Gives -1 when
// there is no tag or fewer than 4 bytes.
int TraceLog::tagOffset(const char *data, qint64 size)
{
    int best = -1;
    for (const char *tag : Tags) {
        for (qint64 at = 0; at + 4 <= size && (best < 0 || at < best); ++at) {
            if (std::memcmp(data + at, tag, 4) == 0) {
                best = int(at);
                break;
            }
        }
    }
    return best;
}

QByteArray TraceLog::maskedHex(const char *data, qint64 size)
{
    QByteArray secret(size, '\0'); // 1 for a byte to hide
    const auto hide = [&](qint64 begin, qint64 width) {
        for (qint64 i = begin; i < std::min(size, begin + width); ++i)
            secret[i] = 1;
    };
    // The exchange reads the first of its own tags before the first zero byte, which
    // need not be the first tag of all, and a copy of a message further on would still
    // show its passwords: so every message that holds one is masked, wherever it starts.
    for (qint64 at = 0; at + 4 <= size; ++at) {
        if (std::memcmp(data + at, "FOND", 4) == 0) {
            hide(at + SearchPasswordOffset, SearchOperation::PasswordLength);
        } else if (isBlockTag(data + at)) {
            for (const DeviceInfoBlock::Field field :
                 {DeviceInfoBlock::connectPassword, DeviceInfoBlock::searchPassword})
                hide(at + field.offset, field.width);
        }
    }
    QByteArray hex;
    hex.reserve(size * 3);
    for (qint64 i = 0; i < size; ++i) {
        if (i > 0)
            hex += ' ';
        if (secret[i])
            hex += "**";
        else
            hex += QByteArray(1, data[i]).toHex();
    }
    return hex;
}

QByteArray TraceLog::line(const WireTraceEvent &event, const QTime &time)
{
    const bool sent = event.direction == WireTraceEvent::Sent;
    const QByteArray local = endpoint(event.localAddress, event.localPort);
    const QByteArray remote = endpoint(event.remoteAddress, event.remotePort);
    // A received datagram is named by what its exchange found in it.
    const bool parsed = event.parsedTag && event.parsedOffset >= 0;
    const int at = parsed ? event.parsedOffset : tagOffset(event.data, event.size);
    const QByteArray tag = at >= 0 ? QByteArray(event.data + at, 4) : QByteArray("-");
    return time.toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1() + ' ' +
           (event.transport == WireTraceEvent::Tcp ? "tcp" : "udp") + ' ' +
           (sent ? "sent " : "recv ") + (sent ? local : remote) + " > " + (sent ? remote : local) +
           ' ' + tag + ' ' + QByteArray::number(event.size) + ' ' +
           maskedHex(event.data, event.size);
}
