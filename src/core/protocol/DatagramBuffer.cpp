#include "DatagramBuffer.h"

#include "WireTrace.h"

#include <QUdpSocket>
#include <algorithm>
#include <cstring>

bool DatagramBuffer::receive(QUdpSocket &socket, int limit, const char *tag)
{
    m_data.fill(0);
    m_size = 0;
    m_sender = Ipv4Address();
    limit = std::clamp(limit, 0, Capacity);
    // The size is read first: a read into a short buffer would cut a long datagram
    // silently on some platforms instead of failing.
    const qint64 pending = socket.pendingDatagramSize();
    if (pending < 0)
        return false;
    if (pending > limit) {
        socket.readDatagram(m_data.data(), 0);
        return false;
    }
    quint16 senderPort = 0;
    const qint64 received =
        socket.readDatagram(m_data.data(), limit, &m_senderAddress, &senderPort);
    if (received <= 0)
        return false;
    m_size = static_cast<int>(received);
    bool ok = false;
    const quint32 sender = m_senderAddress.toIPv4Address(&ok);
    m_sender = Ipv4Address(ok ? sender : 0);
    if (m_trace) {
        WireTrace::record(m_trace, {WireTraceEvent::Received, WireTraceEvent::Udp,
                                    socket.localAddress().toIPv4Address(), socket.localPort(),
                                    m_sender.toUInt32(), senderPort, m_data.data(), m_size, tag,
                                    tag ? find(m_data.data(), m_size, tag) : -1});
    }
    return true;
}

int DatagramBuffer::find(const char *data, int size, const char *tag)
{
    const char *begin = data;
    const char *end = std::find(begin, begin + size, '\0');
    const char *at = std::search(begin, end, tag, tag + 4);
    return at == end ? -1 : static_cast<int>(at - begin);
}

bool DatagramBuffer::assign(const char *datagram, qint64 size, Ipv4Address sender, int limit)
{
    m_data.fill(0);
    m_size = 0;
    m_sender = Ipv4Address();
    limit = std::clamp(limit, 0, Capacity);
    if (size <= 0 || size > limit)
        return false;
    std::memcpy(m_data.data(), datagram, std::size_t(size));
    m_size = static_cast<int>(size);
    m_sender = sender;
    return true;
}
