/*
 * Transfers a firmware image to one unit in two stages: a UDP datagram that announces it, then a
 * TCP stream of length and chunks. exchange() checks its input, calls announce(), waits, connects
 * and passes the socket to stream(), which pushes each piece through sendAll(). The fixed pauses
 * between the steps go through the context's timing, and an abort is noticed between chunks or
 * while a send is stalling.
 */
#include "FirmwareOperation.h"

#include "ExchangeContext.h"
#include "ExchangeSockets.h"
#include "OperationObserver.h"
#include "ResultCodes.h"
#include "Trace.h"
#include "core/settings/ToolSettings.h"

#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <limits>

using namespace ExchangeSockets;

namespace {

constexpr char AnnounceTag[5] = "FIRM";
constexpr quint16 StreamPort = 5005;
constexpr int ConnectWaitMsec = 10000;
constexpr qint32 ChunkSize = 5120;
constexpr int AfterAnnounceMsec = 300;
constexpr int AfterLengthMsec = 300;
constexpr int AfterChunkMsec = 400;
constexpr int AfterImageMsec = 1000;
// A device that takes nothing for this long is gone; TCP itself would wait many minutes.
constexpr int StallLimitMsec = 30000;
constexpr int FlushSliceMsec = 1000;

int announce(ExchangeContext &context, const DeviceEntry &entry)
{
    // Port 5003 is bound by one transfer at a time. The lock outlives the socket, which is
    // declared after it, so the next transfer finds the port released.
    const std::lock_guard<std::mutex> port5003(context.announceMutex);
    QByteArray announcement = entry.block.wireBytes();
    // Only this copy gets the tag over its first four bytes; entry.block stays as it was.
    std::memcpy(announcement.data(), AnnounceTag, 4);
    QUdpSocket socket;
    // The device expects the announcement from port 5003 itself.
    if (bindUdp(socket, entry.hostIpAddress, DevicePort) != RESULT_OK)
        return RESULT_ERR_SEND;
    // A unit behind a router hears no broadcast.
    const Ipv4Address destination = context.settings.USE_BC_FUP == 1 && !entry.reachedByUnicast
                                        ? BroadcastAddress
                                        : entry.ipAddress;
    if (socket.writeDatagram(announcement, QHostAddress(destination.toUInt32()), DevicePort) !=
        announcement.size()) {
        NQ48_TRACE("announcement failed: %s", qPrintable(socket.errorString()));
        return RESULT_ERR_SEND;
    }
    traceSent(context, socket, announcement.constData(), announcement.size(), destination,
              DevicePort);
    socket.close();
    return RESULT_OK;
}

// Hands the bytes to the connection: returns once the system has taken all of them.
int sendAll(const ExchangeContext &context, QTcpSocket &socket, const char *data, qint64 size)
{
    if (socket.write(data, size) != size)
        return RESULT_ERR_SEND;
    traceSent(context, socket, data, size, Ipv4Address(socket.peerAddress().toIPv4Address()),
              socket.peerPort());
    // write() only queues the bytes in Qt's buffer, so the loop waits until they leave it. Each
    // slice of 1000 ms without movement adds to the count, and 30 in a row reach StallLimitMsec;
    // any progress starts it from 0 again.
    int stalledMsec = 0;
    while (socket.bytesToWrite() > 0) {
        const qint64 before = socket.bytesToWrite();
        if (socket.waitForBytesWritten(FlushSliceMsec)) {
            stalledMsec = 0;
            continue;
        }
        // A timed-out slice on a live connection is the one error that allows another try.
        if (socket.error() != QAbstractSocket::SocketTimeoutError ||
            socket.state() != QAbstractSocket::ConnectedState)
            return RESULT_ERR_SEND;
        if (context.AbortFlag.load() == 1)
            return RESULT_ABORTED;
        stalledMsec = socket.bytesToWrite() < before ? 0 : stalledMsec + FlushSliceMsec;
        if (stalledMsec >= StallLimitMsec)
            return RESULT_ERR_SEND;
    }
    return RESULT_OK;
}

int stream(ExchangeContext &context, QTcpSocket &socket, OperationObserver &observer,
           const char *image, qint32 length)
{
    // Sent as four bytes, high byte first: a length of 5121 goes out as 00 00 14 01.
    const quint32 lengthBigEndian = qToBigEndian(static_cast<quint32>(length));
    int result = sendAll(context, socket, reinterpret_cast<const char *>(&lengthBigEndian), 4);
    if (result != RESULT_OK)
        return result;
    observer.progress(0, length);
    context.timing().sleep(AfterLengthMsec);

    qint32 sent = 0;
    while (sent < length) {
        // Stopping here leaves the unit with fewer bytes than the length it was told.
        if (context.AbortFlag.load() == 1)
            return RESULT_ABORTED;
        // The last chunk takes what is left: 5121 bytes go as 5120 and then 1.
        const qint32 chunk = std::min(ChunkSize, length - sent);
        result = sendAll(context, socket, image + sent, chunk);
        if (result != RESULT_OK)
            return result;
        sent += chunk;
        observer.progress(sent, length);
        context.timing().sleep(AfterChunkMsec);
    }
    observer.progress(length, length);
    context.timing().sleep(AfterImageMsec);
    return RESULT_OK;
}

} // namespace

FirmwareOperation::FirmwareOperation()
{
    setPauses(0, AfterTransferMsec);
}

FirmwareOperation::FirmwareOperation(const DeviceEntry &unit, QByteArray image)
    : UnitOperation(unit), m_image(std::move(image))
{
    setPauses(0, AfterTransferMsec);
}

int FirmwareOperation::exchange(ExchangeContext &context, OperationObserver &observer)
{
    if (!hasUnit())
        return RESULT_FAILED;
    const DeviceEntry &entry = unit();
    // The length travels as a signed 32-bit count.
    if (m_image.isEmpty() || m_image.size() > std::numeric_limits<qint32>::max() ||
        !entry.block.isValid())
        return RESULT_ERR_SEND;
    const auto length = static_cast<qint32>(m_image.size());
    if (announce(context, entry) != RESULT_OK)
        return RESULT_ERR_SEND;
    context.timing().sleep(AfterAnnounceMsec);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress(entry.ipAddress.toUInt32()), StreamPort);
    if (!socket.waitForConnected(ConnectWaitMsec)) {
        // Read before abort() resets the socket. Running out of socket resources concerns the PC
        // and not the unit, so it is told apart from a refused or timed-out connection.
        const bool noSocket = socket.error() == QAbstractSocket::SocketResourceError;
        NQ48_TRACE("connect failed: %s", qPrintable(socket.errorString()));
        socket.abort();
        return noSocket ? RESULT_ERR_SEND : RESULT_ERR_CONNECT;
    }
    const int result = stream(context, socket, observer, m_image.constData(), length);
    NQ48_TRACE("firmware stream ended with %d", result);
    socket.disconnectFromHost();
    socket.abort();
    return result;
}
