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
    // The bytes in hex, each secret byte as "**": those of every message in them that
    // holds a password, wherever it starts, so also the one the exchange read.
    static QByteArray maskedHex(const char *data, qint64 size);
    // The first known message tag in data and its offset; -1 when there is none.
    static int tagOffset(const char *data, qint64 size);

private:
    static void write(const WireTraceEvent &event);
};
