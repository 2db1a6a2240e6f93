#include "WriteConfigOperation.h"

#include "AnswerPoll.h"
#include "DatagramBuffer.h"
#include "ExchangeContext.h"
#include "ExchangeSockets.h"
#include "ResultCodes.h"
#include "Trace.h"
#include "core/settings/ToolSettings.h"

#include <QUdpSocket>
#include <cstring>

using namespace ExchangeSockets;

namespace {
constexpr char RequestTag[5] = "SETS";
constexpr char AnswerTag[5] = "SETI";
} // namespace

WriteConfigOperation::WriteConfigOperation()
{
    setPauses(BeforeWriteMsec, AfterWriteMsec);
}

WriteConfigOperation::WriteConfigOperation(const DeviceEntry &unit) : UnitOperation(unit)
{
    setPauses(BeforeWriteMsec, AfterWriteMsec);
}

int WriteConfigOperation::exchange(ExchangeContext &context, OperationObserver &)
{
    DeviceEntry *unit = mutableUnit();
    if (!unit)
        return RESULT_FAILED;
    DeviceEntry &entry = *unit;
    // Nothing to send without a whole block; reading past a short one is no option.
    if (!entry.block.isValid())
        return RESULT_ERR_SEND;
    QByteArray request = entry.block.wireBytes();
    std::memcpy(request.data(), RequestTag, 4);

    const ToolSettingValues &settings = context.settings;
    const int cycles = settings.MaxSendCmdLoopCount;
    if (cycles < 1)
        return RESULT_NO_REPLY;

    const char *requestMac = request.constData() + DeviceInfoBlock::macAddress.offset;
    const auto sameDevice = [requestMac](const char *answer, int) {
        return DeviceInfoBlock::isDeviceType(byteAt(answer, DeviceInfoBlock::deviceType.offset)) &&
               std::memcmp(answer + DeviceInfoBlock::macAddress.offset, requestMac,
                           DeviceInfoBlock::macAddress.width) == 0;
    };
    const AnswerPoll poll{context, AnswerTag, DeviceInfoBlock::Size, settings.MaxRecvLoopCount,
                          settings.RecvDelay_msec};
    DatagramBuffer buffer(context.wireTrace());

    for (int i = 0; i < cycles; ++i) {
        if (context.abortRequested())
            return RESULT_ABORTED;
        // Unicast first; a device whose address does not fit the PC's subnet hears the
        // later cycles by broadcast. One behind a router hears no broadcast at all.
        const bool broadcast =
            !entry.reachedByUnicast && (settings.USE_BC_CFG == 1 || i > cycles / 2);
        const Ipv4Address destination = broadcast ? BroadcastAddress : entry.ipAddress;
        QUdpSocket socket;
        const int sent = sendRequest(context, socket, entry.hostIpAddress, request.constData(),
                                     request.size(), destination);
        if (sent != RESULT_OK)
            return sent;

        int at = 0;
        switch (poll.run(socket, buffer, sameDevice, at)) {
        case AnswerPoll::Aborted:
            return RESULT_ABORTED;
        case AnswerPoll::Confirmed: {
            entry.takeAnswer(buffer.data() + at, buffer.size() - at);
            NQ48_TRACE("configuration confirmed in cycle %d", i);
            return RESULT_OK;
        }
        case AnswerPoll::NoAnswer:
            break;
        }
        socket.close();
    }
    return RESULT_NO_REPLY;
}
