/*
 * Sends a firmware image to a device: a UDP announcement first, then over TCP the image length and
 * the image in chunks, with fixed pauses between the steps. UpdateFirmware_NQ48() drives
 * announce(), the connection and stream(), and stream() passes its bytes through sendAll(), which
 * succeeds only when the socket has nothing left to write. Progress goes to the window as posted
 * events. AbortFlag is read between chunks and while a write stalls, not during the announcement
 * or the connecting.
 */
#include "Exchanges.h"

#include "DeviceTable.h"
#include "ExchangeContext.h"
#include "ExchangeSockets.h"
#include "Operations.h"
#include "ResultCodes.h"
#include "Trace.h"
#include "WindowMessage.h"
#include "core/settings/ToolSettings.h"

#include <QCoreApplication>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>
#include <algorithm>
#include <cstring>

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

void postProgress(QObject *window, qint32 sent, qint32 length)
{
    if (window) {
        QCoreApplication::postEvent(
            window, new WindowMessage(WM_FIRMWARE_PROGRESS, static_cast<quint32>(sent), length));
    }
}

int announce(const ExchangeContext &context, const DeviceEntry &entry)
{
    QByteArray announcement = entry.block.wireBytes();
    // Overwrites the start of a copy: data() detaches the byte array, so the entry's block keeps
    // its own first four bytes.
    std::memcpy(announcement.data(), AnnounceTag, 4);
    QUdpSocket socket;
    // The device expects the announcement from port 5003 itself.
    if (bindUdp(socket, entry.hostIpAddress, DevicePort) != RESULT_OK)
        return RESULT_ERR_SEND;
    const quint32 destination =
        context.settings.USE_BC_FUP == 1 ? BroadcastAddress : entry.ipAddress;
    if (socket.writeDatagram(announcement, QHostAddress(destination), DevicePort) !=
        announcement.size()) {
        NQ48_TRACE("announcement failed: %s", qPrintable(socket.errorString()));
        return RESULT_ERR_SEND;
    }
    traceSent(socket, announcement.constData(), announcement.size(), destination, DevicePort);
    socket.close();
    return RESULT_OK;
}

// Hands the bytes to the connection: returns once the system has taken all of them.
int sendAll(const ExchangeContext &context, QTcpSocket &socket, const char *data, qint64 size)
{
    if (socket.write(data, size) != size)
        return RESULT_ERR_SEND;
    traceSent(socket, data, size, socket.peerAddress().toIPv4Address(), socket.peerPort());
    // Counts only unbroken silence: 30 slices of 1000 ms in a row without a byte taken reach the
    // limit, and any progress starts the count again.
    int stalledMsec = 0;
    while (socket.bytesToWrite() > 0) {
        const qint64 before = socket.bytesToWrite();
        if (socket.waitForBytesWritten(FlushSliceMsec)) {
            stalledMsec = 0;
            continue;
        }
        // A timeout on a connected socket may just mean a slow device, so the wait goes on;
        // anything else ends the transfer.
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

int stream(ExchangeContext &context, QTcpSocket &socket, QObject *window, const quint8 *image,
           qint32 length)
{
    // The length travels as four bytes with the highest first: 70000 goes out as 00 01 11 70 in
    // hex.
    const quint32 lengthBigEndian = qToBigEndian(static_cast<quint32>(length));
    int result = sendAll(context, socket, reinterpret_cast<const char *>(&lengthBigEndian), 4);
    if (result != RESULT_OK)
        return result;
    postProgress(window, 0, length);
    context.timing().sleep(AfterLengthMsec);

    qint32 sent = 0;
    while (sent < length) {
        // A stop here leaves the device with the length and at most a part of the image.
        if (context.AbortFlag.load() == 1)
            return RESULT_ABORTED;
        // An image of 12000 bytes goes out as chunks of 5120, 5120 and 1760.
        const qint32 chunk = std::min(ChunkSize, length - sent);
        result = sendAll(context, socket, reinterpret_cast<const char *>(image + sent), chunk);
        if (result != RESULT_OK)
            return result;
        sent += chunk;
        postProgress(window, sent, length);
        context.timing().sleep(AfterChunkMsec);
    }
    postProgress(window, length, length);
    context.timing().sleep(AfterImageMsec);
    return RESULT_OK;
}

} // namespace

int UpdateFirmware_NQ48(ExchangeContext &context, DeviceEntry &entry, QObject *window,
                        const quint8 *image, qint32 length)
{
    // Checked before anything is sent, so a missing image or an invalid block leaves the device
    // untouched.
    if (length <= 0 || image == nullptr || !entry.block.isValid())
        return RESULT_ERR_SEND;
    if (announce(context, entry) != RESULT_OK)
        return RESULT_ERR_SEND;
    context.timing().sleep(AfterAnnounceMsec);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress(entry.ipAddress), StreamPort);
    if (!socket.waitForConnected(ConnectWaitMsec)) {
        // This error means that the PC itself could not provide a socket, so it is kept apart from
        // a device that refuses or does not answer.
        const bool noSocket = socket.error() == QAbstractSocket::SocketResourceError;
        NQ48_TRACE("connect failed: %s", qPrintable(socket.errorString()));
        socket.abort();
        return noSocket ? RESULT_ERR_SEND : RESULT_ERR_CONNECT;
    }
    const int result = stream(context, socket, window, image, length);
    NQ48_TRACE("firmware stream ended with %d", result);
    socket.disconnectFromHost();
    // After a success sendAll() has already emptied the write buffer, so this drops no queued
    // bytes; after a failure or a stop it discards the rest at once instead of waiting for the
    // device.
    socket.abort();
    return result;
}
