#pragma once

#include <QtGlobal>
#include <optional>

class DatagramBuffer;

// The unit's serial line report: "SCPS" and four state bytes (CTS, DSR, RI, DCD),
// found anywhere before the datagram's first zero byte.
class PinReport final
{
public:
    static constexpr int Size = 8;
    static constexpr char Tag[5] = "SCPS";

    // The four state bytes, CTS in the low byte; empty when the datagram holds no
    // complete report.
    static std::optional<quint32> read(const DatagramBuffer &buffer);
};
