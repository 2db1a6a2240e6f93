/*
 * Listens on one bound UDP socket and passes on the pin reports of the selected unit until the
 * abort flag is set or the socket breaks. Datagrams without a complete report, or from another
 * sender, are dropped and the wait goes on.
 */
#include "PinMonitorOperation.h"

#include "DatagramBuffer.h"
#include "ExchangeContext.h"
#include "ExchangeSockets.h"
#include "OperationObserver.h"
#include "PinReport.h"
#include "ResultCodes.h"
#include "Trace.h"

#include <QUdpSocket>

using namespace ExchangeSockets;

namespace {
constexpr int WaitMsec = 1000;
} // namespace

PinMonitorOperation::PinMonitorOperation()
{
    setPauses(0, AfterMonitorMsec);
}

PinMonitorOperation::PinMonitorOperation(const DeviceEntry &unit) : UnitOperation(unit)
{
    setPauses(0, AfterMonitorMsec);
}

int PinMonitorOperation::exchange(ExchangeContext &context, OperationObserver &observer)
{
    // The default constructor sets no unit, and without one there is no address to bind to.
    if (!hasUnit())
        return RESULT_FAILED;
    const DeviceEntry &entry = unit();
    QUdpSocket socket;
    const int bound = bindUdp(socket, entry.hostIpAddress, DevicePort);
    if (bound != RESULT_OK)
        return bound;

    DatagramBuffer buffer(context.wireTrace());
    // Stays as it is when the abort flag ends the loop; only a broken socket changes it.
    int result = RESULT_FAILED;
    while (context.AbortFlag.load() == 0) {
        // The flag is looked at between waits, so on a silent line a stop takes up to 1000 ms.
        if (!socket.waitForReadyRead(WaitMsec)) {
            // The wait returns false both on a timeout and on an error; a socket that is still
            // bound merely timed out.
            if (socket.state() == QAbstractSocket::BoundState)
                continue;
            // The socket broke: there is nothing left to listen on.
            NQ48_TRACE("pin monitor socket lost: %s", qPrintable(socket.errorString()));
            result = RESULT_ERR_SOCKET;
            break;
        }
        if (!buffer.receive(socket, DatagramBuffer::Capacity, PinReport::Tag))
            continue;
        const std::optional<quint32> pins = PinReport::read(buffer);
        if (!pins)
            continue;
        // Only the selected device may drive the display.
        const Ipv4Address sender = buffer.sender();
        if (sender != entry.ipAddress && sender != entry.answerSenderAddress)
            continue;
        observer.pinState(*pins, context.timing().localTime());
    }
    socket.close();
    return result;
}
