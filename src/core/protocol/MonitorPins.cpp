/*
 * Receives pin reports by UDP on the entry's PC address and posts those of the selected device to
 * a window. One blocking loop does it all: wait, receive, find the tag, check the sender, post. It
 * runs until AbortFlag is nonzero or the socket breaks, so it belongs on a worker thread.
 */
#include "Exchanges.h"

#include "DatagramBuffer.h"
#include "DeviceTable.h"
#include "ExchangeContext.h"
#include "ExchangeSockets.h"
#include "Operations.h"
#include "ResultCodes.h"
#include "Trace.h"
#include "WindowMessage.h"

#include <QCoreApplication>
#include <QUdpSocket>

using namespace ExchangeSockets;

namespace {

constexpr char ReportTag[5] = "SCPS";
constexpr int ReportSize = 8;
constexpr int WaitMsec = 1000;

// The byte at offset 4 becomes the low byte: state bytes 1, 0, 1, 0 give 0x00010001. The caller
// must have checked that all eight report bytes are there.
quint32 pinWord(const char *report)
{
    return quint32(byteAt(report, 4)) | (quint32(byteAt(report, 5)) << 8) |
           (quint32(byteAt(report, 6)) << 16) | (quint32(byteAt(report, 7)) << 24);
}

qint64 timeWord(const QTime &time)
{
    return (qint64(time.hour()) << 24) | (qint64(time.minute()) << 16) |
           (qint64(time.second()) << 8) | qint64(time.msec() / 10);
}

} // namespace

int MonitorPins_NQ48(ExchangeContext &context, DeviceEntry &entry, QObject *window)
{
    QUdpSocket socket;
    const int bound = bindUdp(socket, entry.hostIpAddress, DevicePort);
    if (bound != RESULT_OK)
        return bound;

    DatagramBuffer buffer;
    // A requested stop leaves this value in place.
    int result = RESULT_FAILED;
    while (context.AbortFlag.load() == 0) {
        if (!socket.waitForReadyRead(WaitMsec)) {
            if (socket.state() == QAbstractSocket::BoundState)
                continue;
            // The socket broke: there is nothing left to listen on.
            NQ48_TRACE("pin monitor socket lost: %s", qPrintable(socket.errorString()));
            result = RESULT_ERR_SOCKET;
            break;
        }
        if (!buffer.receive(socket, DatagramBuffer::Capacity))
            continue;
        const int at = buffer.find(ReportTag);
        if (at < 0 || buffer.size() - at < ReportSize)
            continue;
        // Only the selected device may drive the display.
        const quint32 sender = buffer.sender();
        if (sender != entry.ipAddress && sender != entry.answerSenderAddress)
            continue;
        if (window) {
            const QTime now = context.timing().localTime();
            // The event queue takes ownership of the event, which is why nothing deletes it here.
            QCoreApplication::postEvent(
                window,
                new WindowMessage(WM_PIN_STATE, pinWord(buffer.data() + at), timeWord(now)));
        }
    }
    socket.close();
    return result;
}
