#pragma once

#include "WireTrace.h"
#include "core/net/Ipv4Address.h"

#include <QHostAddress>
#include <array>

class QUdpSocket;

// The one receive buffer of an exchange, reused for every poll.
class DatagramBuffer final
{
public:
    static constexpr int Capacity = 2048;

    // trace, when set, sees every datagram that receive() takes.
    explicit DatagramBuffer(WireTrace::Hook trace = nullptr) : m_trace(trace) {}

    // Clears the buffer and takes one waiting datagram of at most limit bytes, without
    // waiting. False when nothing waits, on a receive error and for an empty datagram;
    // a longer datagram is a receive error too and is dropped unread. tag is the one the
    // caller will find() in it (if any), for the trace.
    bool receive(QUdpSocket &socket, int limit, const char *tag = nullptr);
    // The same for a datagram that arrived by other means (a fuzzer, a replay).
    bool assign(const char *datagram, qint64 size, Ipv4Address sender, int limit);

    // Offset of the 4-byte tag in the received bytes, searched up to the first zero
    // byte and never past the end of the datagram; -1 when it is not there.
    int find(const char (&tag)[5]) const { return find(m_data.data(), m_size, tag); }
    // The same in any bytes, for a 4-byte tag.
    static int find(const char *data, int size, const char *tag);

    const char *data() const { return m_data.data(); }
    int size() const { return m_size; }
    Ipv4Address sender() const { return m_sender; }

private:
    std::array<char, Capacity> m_data{};
    int m_size = 0;
    Ipv4Address m_sender;
    QHostAddress m_senderAddress; // kept to avoid building one per poll
    WireTrace::Hook m_trace = nullptr;
};
