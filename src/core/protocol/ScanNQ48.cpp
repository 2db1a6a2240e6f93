/*
 * Searches for devices by broadcasting a request that carries the password, from the usable PC
 * addresses or from the one selected, and stores accepted answers in the context's device table.
 * ScanNQ48() resets request.foundCount and picks the addresses; ScanNQ48_sub() runs one address
 * and then adds its devices to the count. Within an address, scanAddress() repeats send and poll
 * cycles, and its keep callback decides which answers are stored. The next free slot is foundCount
 * plus the devices stored on the current address, so both must stay in step with the table.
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
#include "core/net/MacAddress.h"
#include "core/settings/ToolSettings.h"

#include <QUdpSocket>
#include <cstring>

using namespace ExchangeSockets;

namespace {

constexpr char RequestTag[5] = "FOND";
constexpr char AnswerTag[5] = "IAMI";
constexpr int RequestSize = 12;
constexpr int OneDeviceExtraPolls = 10;

bool isLoopbackNet(quint32 address)
{
    return (address >> 16) == 0x7F00; // 127.0.x.x
}

// Looks only at the first count entries, those filled by this search, so leftovers further on
// cannot hide a device. The same device can answer repeatedly, as the request can go out in
// several cycles and from several PC addresses.
bool knownDevice(const ExchangeContext &context, int count, const char *mac)
{
    const MacAddress answered = MacAddress::fromWire(mac);
    for (int i = 0; i < count && i < DeviceTableSize; ++i) {
        const DeviceEntry &entry = context.DeviceTable[static_cast<std::size_t>(i)];
        if (entry.state == DeviceEntry::StateAnswered && MacAddress(entry.macAddress) == answered)
            return true;
    }
    return false;
}

void storeDevice(DeviceEntry &entry, const char *answer, int length, quint32 host, quint32 sender)
{
    entry.state = DeviceEntry::StateAnswered;
    // The block gets its own copy of the bytes, because the receive buffer is used again. It must
    // be set before the fields below that are read out of it.
    entry.block = DeviceInfoBlock(QByteArray(answer, length));
    entry.ipAddress = entry.block.addressValue(DeviceInfoBlock::ipAddress);
    entry.macAddress = entry.block.mac();
    entry.hostIpAddress = host;
    entry.firmwareMajor = entry.block.byte(DeviceInfoBlock::firmwareMajor.offset);
    entry.firmwareMinor = entry.block.byte(DeviceInfoBlock::firmwareMinor.offset);
    entry.answerSenderAddress = sender;
}

// The search on one PC address; stored counts the devices it put into the table.
int scanAddress(ExchangeContext &context, quint32 host, ProcessRequest &request, int &stored)
{
    const ToolSettingValues &settings = context.settings;
    const bool oneDevice = request.oneDevice == 1;
    // An all-zero target MAC address means no filter: the first device accepted is then taken.
    const bool macFilter = oneDevice && !MacAddress(request.macAddress).isZero();

    std::array<char, RequestSize> fond{};
    std::memcpy(fond.data(), RequestTag, 4);
    std::memcpy(fond.data() + 4, request.password.data(), request.password.size());

    DatagramBuffer buffer;
    // True when the search on this address is complete.
    const auto keep = [&](const char *answer, int length) {
        const quint8 type = byteAt(answer, DeviceInfoBlock::deviceType.offset);
        if (type != 2 && type != 3)
            return false;
        const char *mac = answer + DeviceInfoBlock::macAddress.offset;
        if (macFilter && MacAddress::fromWire(mac) != MacAddress(request.macAddress))
            return false;
        // With 3 devices from earlier addresses and 2 from this one the next slot is 5, and
        // entries 0 to 4 are checked for duplicates.
        const int index = request.foundCount + stored;
        if (!oneDevice && knownDevice(context, index, mac))
            return false;
        if (index < 0 || index >= DeviceTableSize)
            return true; // no room: never write past the table
        storeDevice(context.DeviceTable[static_cast<std::size_t>(index)], answer, length, host,
                    buffer.sender());
        ++stored;
        NQ48_TRACE("answer %d from %08x on %08x, %d bytes", index, buffer.sender(), host, length);
        // Filling the last slot also completes the search, so no more requests go out for answers
        // that would have no room.
        return oneDevice || index + 1 >= DeviceTableSize;
    };
    const int polls = settings.MaxRecvLoopCount + (oneDevice ? OneDeviceExtraPolls : 0);
    const AnswerPoll poll{context, AnswerTag, DeviceInfoBlock::Size, polls, settings.RecvDelay_msec,
                          true};
    for (int cycle = 0; cycle < settings.MaxSendCmdLoopCount; ++cycle) {
        if (context.abortRequested())
            return RESULT_OK;
        QUdpSocket socket;
        const int sent = sendRequest(socket, host, fond.data(), RequestSize, BroadcastAddress);
        if (sent != RESULT_OK)
            return sent;

        int at = 0;
        const AnswerPoll::Outcome outcome = poll.run(socket, buffer, keep, at);
        socket.close();
        if (outcome != AnswerPoll::NoAnswer)
            return RESULT_OK; // complete, or stopped by the user
    }
    // Finding nothing is not an error: the caller sees it in the count.
    return RESULT_OK;
}

} // namespace

int ScanNQ48(ExchangeContext &context, ProcessRequest &request)
{
    request.foundCount = 0;
    HostAddrTable table;
    if (GetHostAddrTable(table) == 0)
        return RESULT_OK;

    if (context.settings.ALL_HOST_SCAN != 0) {
        int result = RESULT_OK;
        for (const HostAddrRow &row : table) {
            if (context.abortRequested())
                break;
            if (!row.isUsable())
                continue;
            const int before = request.foundCount;
            result = ScanNQ48_sub(context, row.address, request);
            // The comparison with the count before this address lets a one-device search stop at
            // the address that found its device.
            if (result != RESULT_OK || (request.oneDevice == 1 && request.foundCount > before) ||
                request.foundCount >= DeviceTableSize)
                break;
        }
        NQ48_TRACE("search done: %d devices, result %d", request.foundCount, result);
        return result;
    }

    quint32 selected = context.SelectedHostIp.load();
    if (selected == INADDR_NONE_VALUE)
        selected = 0;
    for (const HostAddrRow &row : table) {
        if (isLoopbackNet(row.address) || row.address != selected)
            continue;
        const int result = ScanNQ48_sub(context, row.address, request);
        NQ48_TRACE("search done: %d devices, result %d", request.foundCount, result);
        return result;
    }
    NQ48_TRACE("search: %08x is not an address of this PC", selected);
    return RESULT_NO_HOST;
}

int ScanNQ48_sub(ExchangeContext &context, quint32 hostAddress, ProcessRequest &request)
{
    NQ48_TRACE("search on %08x", hostAddress);
    int stored = 0;
    const int result = scanAddress(context, hostAddress, request, stored);
    // Added even when the result is an error, because devices stored before the failure are
    // already in the table.
    request.foundCount += stored;
    return result;
}
