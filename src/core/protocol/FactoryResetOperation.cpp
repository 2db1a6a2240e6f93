/*
 * Sends the reset request for one MAC address and waits for the matching confirmation. exchange()
 * chooses the PC addresses to send from, resetFrom() repeats send and poll from one of them, and
 * reachesByUnicastOnly() steers both: it fixes the PC address in the first and rules out broadcast
 * in the second. A confirmation ends the whole exchange at once.
 */
#include "FactoryResetOperation.h"

#include "AnswerPoll.h"
#include "DatagramBuffer.h"
#include "ExchangeContext.h"
#include "ExchangeSockets.h"
#include "HostInterfaces.h"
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

FactoryResetOperation::FactoryResetOperation(const MacAddress &target, const DeviceEntry *unit,
                                             bool broadcast)
    : UnitOperation(unit), m_target(target), m_broadcast(broadcast)
{}

int FactoryResetOperation::exchange(ExchangeContext &context, OperationObserver &)
{
    HostAddrTable table;
    if (GetHostAddrTable(context.hostInterfaces(), table) == 0)
        return RESULT_FAILED;

    // A unit found behind a router is reached from the PC address that found it, by its
    // own address only.
    if (reachesByUnicastOnly())
        return resetFrom(context, unit().hostIpAddress);

    if (context.settings.ALL_HOST_SCAN == 0) {
        Ipv4Address selected = context.SelectedHostIp.load();
        if (selected == INADDR_NONE_VALUE)
            selected = Ipv4Address(); // binds to any local address
        return resetFrom(context, selected);
    }

    // Returned as it is when no row is usable; otherwise the last address tried decides the
    // result.
    int result = RESULT_FAILED;
    for (const HostAddrRow &row : table) {
        if (context.abortRequested()) {
            result = RESULT_ABORTED;
            break;
        }
        if (!row.isUsable())
            continue;
        result = resetFrom(context, row.address);
        if (result == RESULT_OK)
            break;
    }
    return result;
}

bool FactoryResetOperation::reachesByUnicastOnly() const
{
    // The listed unit counts only if its MAC is the target's, as the two are handed over
    // separately.
    return hasUnit() && !m_broadcast && unit().reachedByUnicast && unit().macAddress == m_target;
}

int FactoryResetOperation::resetFrom(ExchangeContext &context, Ipv4Address hostAddress)
{
    const ToolSettingValues &settings = context.settings;
    const int cycles = settings.MaxSendCmdLoopCount;
    // With no cycles to run, nothing is sent and the result is the same as for a silent unit.
    if (cycles < 1)
        return RESULT_NO_REPLY;

    std::array<char, RequestSize> rest{};
    // Copies the tag without its terminating zero: 4 bytes of tag and 6 of MAC fill the 10 of
    // RequestSize.
    std::memcpy(rest.data(), RequestTag, 4);
    std::memcpy(rest.data() + 4, m_target.bytes().data(), m_target.bytes().size());

    const char *target = rest.data() + 4;
    // An answer carries the MAC at the same offset, 4, so a confirmation from a different unit
    // does not match.
    const auto sameMac = [target](const char *answer, int) {
        return std::memcmp(answer + 4, target, 6) == 0;
    };
    const AnswerPoll poll{context, AnswerTag, RequestSize, settings.MaxRecvLoopCount,
                          settings.RecvDelay_msec};
    DatagramBuffer buffer(context.wireTrace());

    for (int i = 0; i < cycles; ++i) {
        if (context.abortRequested())
            return RESULT_ABORTED;
        // Without an entry there is no address to send to but the broadcast one.
        const bool broadcast =
            !reachesByUnicastOnly() && (settings.USE_BC_CFG == 1 || m_broadcast || !hasUnit());
        // unit() is read only when broadcast is false, which implies hasUnit(): without a unit
        // reachesByUnicastOnly() is false and !hasUnit() makes broadcast true.
        const Ipv4Address destination = broadcast ? BroadcastAddress : unit().ipAddress;
        QUdpSocket socket;
        const int sent =
            sendRequest(context, socket, hostAddress, rest.data(), RequestSize, destination);
        if (sent != RESULT_OK)
            return sent;

        int at = 0;
        switch (poll.run(socket, buffer, sameMac, at)) {
        case AnswerPoll::Aborted:
            return RESULT_ABORTED;
        case AnswerPoll::Confirmed:
            NQ48_TRACE("factory reset confirmed on %08x in cycle %d", hostAddress.toUInt32(), i);
            return RESULT_OK;
        case AnswerPoll::NoAnswer:
            break;
        }
        socket.close();
    }
    return RESULT_NO_REPLY;
}
