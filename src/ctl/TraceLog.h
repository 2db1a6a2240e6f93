#pragma once

#include "core/protocol/WireTrace.h"

#include <QByteArray>
#include <QTime>

class ExchangeContext;

// nq48ctl --trace: one line on standard error for every datagram and stream write,
// with the password bytes of the search request and of the settings block masked.
class TraceLog
{
public:
    // Turns the trace on for the context's exchanges.
    static void install(ExchangeContext &context);

    static QByteArray line(const WireTraceEvent &event, const QTime &time);
    // The bytes in hex, each secret byte as "**": those of the message at parsedOffset
    // (where the exchange found its tag, -1 for none) and of any message an exchange
    // would find in them.
    static QByteArray maskedHex(const char *data, qint64 size, int parsedOffset = -1);
    // The first known message tag in data and its offset; -1 when there is none.
    static int tagOffset(const char *data, qint64 size);

private:
    static void write(const WireTraceEvent &event);
};
