/*
 * Sends a factory reset request for one MAC address and waits for the matching confirmation.
 * FactoryReset_NQ48() picks the PC addresses to send from and calls FactoryReset_NQ48_sub() for
 * one at a time, stopping at the first success. The inner function repeats send and poll up to
 * MaxSendCmdLoopCount times. AbortFlag is tested before each PC address and each cycle, and the
 * poll can report an abort too.
 */
#include "Exchanges.h"

#include "AnswerPoll.h"
#include "DatagramBuffer.h"
#include "DeviceTable.h"
#include "ExchangeContext.h"
#include "ExchangeSockets.h"
#include "HostInterfaces.h"
#include "ProcessRequest.h"
#include "ResultCodes.h"
#include "Trace.h"
#include "core/settings/ToolSettings.h"

#include <QUdpSocket>
#include <cstring>

using namespace ExchangeSockets;

namespace {
constexpr char RequestTag[5] = "REST";
constexpr char AnswerTag[5] = "REOK";
constexpr int RequestSize = 10;
} // namespace

int FactoryReset_NQ48(ExchangeContext &context, DeviceEntry *entry, ProcessRequest &request)
{
    HostAddrTable table;
    if (GetHostAddrTable(table) == 0)
        return RESULT_FAILED;

    if (context.settings.ALL_HOST_SCAN == 0) {
        quint32 selected = context.SelectedHostIp.load();
        if (selected == INADDR_NONE_VALUE)
            selected = 0; // binds to any local address
        return FactoryReset_NQ48_sub(context, selected, entry, request);
    }

    // This value stands if no row is usable. Otherwise the last address tried decides: a send
    // error on the first and silence on the second gives RESULT_NO_REPLY.
    int result = RESULT_FAILED;
    for (const HostAddrRow &row : table) {
        if (context.AbortFlag.load() == 1) {
            result = RESULT_ABORTED;
            break;
        }
        if (!row.isUsable())
            continue;
        result = FactoryReset_NQ48_sub(context, row.address, entry, request);
        if (result == RESULT_OK)
            break;
    }
    return result;
}

int FactoryReset_NQ48_sub(ExchangeContext &context, quint32 hostAddress, DeviceEntry *entry,
                          ProcessRequest &request)
{
    const ToolSettingValues &settings = context.settings;
    const int cycles = settings.MaxSendCmdLoopCount;
    if (cycles < 1)
        return RESULT_NO_REPLY;

    // Bytes 0 to 3 hold the tag without its terminating null and bytes 4 to 9 the MAC address,
    // which fills the 10 bytes exactly.
    std::array<char, RequestSize> rest{};
    std::memcpy(rest.data(), RequestTag, 4);
    std::memcpy(rest.data() + 4, request.macAddress.data(), request.macAddress.size());

    const char *target = rest.data() + 4;
    // Several devices may answer a broadcast, so only an answer carrying the requested MAC address
    // at the same offset counts.
    const auto sameMac = [target](const char *answer, int) {
        return std::memcmp(answer + 4, target, 6) == 0;
    };
    const AnswerPoll poll{context, AnswerTag, RequestSize, settings.MaxRecvLoopCount,
                          settings.RecvDelay_msec};
    DatagramBuffer buffer;

    for (int i = 0; i < cycles; ++i) {
        if (context.AbortFlag.load() == 1)
            return RESULT_ABORTED;
        // Without an entry there is no address to send to but the broadcast one.
        const bool broadcast =
            settings.USE_BC_CFG == 1 || request.broadcast == 1 || entry == nullptr;
        // entry is read only when broadcast is false, which already implies that it is not null.
        const quint32 destination = broadcast ? BroadcastAddress : entry->ipAddress;
        QUdpSocket socket;
        const int sent = sendRequest(socket, hostAddress, rest.data(), RequestSize, destination);
        // A failed send ends the work for this PC address at once; only a missing answer leads to
        // another cycle.
        if (sent != RESULT_OK)
            return sent;

        int at = 0;
        switch (poll.run(socket, buffer, sameMac, at)) {
        case AnswerPoll::Aborted:
            return RESULT_ABORTED;
        case AnswerPoll::Confirmed:
            NQ48_TRACE("factory reset confirmed on %08x in cycle %d", hostAddress, i);
            return RESULT_OK;
        case AnswerPoll::NoAnswer:
            break;
        }
        socket.close();
    }
    return RESULT_NO_REPLY;
}
