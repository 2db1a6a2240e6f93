#include "Exchanges.h"

#include "DatagramBuffer.h"
#include "DeviceTable.h"
#include "ExchangeSockets.h"
#include "ExchangeTiming.h"
#include "HostInterfaces.h"
#include "ProcessRequest.h"
#include "ResultCodes.h"
#include "SharedState.h"
#include "Trace.h"
#include "core/settings/ToolSettings.h"

#include <QUdpSocket>
#include <algorithm>
#include <cstring>

using namespace ExchangeSockets;

namespace {

constexpr char RequestTag[5] = "FOND";
constexpr char AnswerTag[5] = "IAMI";
constexpr int RequestSize = 12;
constexpr int ReceiveLimit = DatagramBuffer::Capacity - 1;
constexpr int OneDeviceExtraPolls = 10;
constexpr int LastPollExtraMsec = 100;

bool abortRequested()
{
    return AbortFlag.load() == 1;
}

bool isLoopbackNet(quint32 address)
{
    return (address >> 16) == 0x7F00; // 127.0.x.x
}

bool knownDevice(int count, const char *mac)
{
    for (int i = 0; i < count && i < DeviceTableSize; ++i) {
        const DeviceEntry &entry = DeviceTable[static_cast<std::size_t>(i)];
        if (entry.state == DeviceEntry::StateAnswered &&
            std::memcmp(entry.macAddress.data(), mac, entry.macAddress.size()) == 0)
            return true;
    }
    return false;
}

void storeDevice(DeviceEntry &entry, const char *answer, int length, quint32 host, quint32 sender)
{
    entry.state = DeviceEntry::StateAnswered;
    entry.block = DeviceInfoBlock(QByteArray(answer, length));
    entry.ipAddress = entry.block.addressValue(DeviceInfoBlock::ipAddress);
    entry.macAddress = entry.block.mac();
    entry.hostIpAddress = host;
    entry.firmwareMajor = entry.block.byte(DeviceInfoBlock::firmwareMajor.offset);
    entry.firmwareMinor = entry.block.byte(DeviceInfoBlock::firmwareMinor.offset);
    entry.answerSenderAddress = sender;
}

// The search on one PC address; stored counts the devices it put into the table.
int scanAddress(quint32 host, ProcessRequest &request, int &stored)
{
    const ToolSettingValues &settings = toolSettings();
    const bool oneDevice = request.oneDevice == 1;
    const bool macFilter =
        oneDevice && std::any_of(request.macAddress.begin(), request.macAddress.end(),
                                 [](quint8 byte) { return byte != 0; });

    std::array<char, RequestSize> fond{};
    std::memcpy(fond.data(), RequestTag, 4);
    std::memcpy(fond.data() + 4, request.password.data(), request.password.size());

    DatagramBuffer buffer;
    const int polls = settings.MaxRecvLoopCount + (oneDevice ? OneDeviceExtraPolls : 0);
    for (int cycle = 0; cycle < settings.MaxSendCmdLoopCount; ++cycle) {
        if (abortRequested())
            return RESULT_OK;
        QUdpSocket socket;
        const int sent = sendRequest(socket, host, fond.data(), RequestSize, BroadcastAddress);
        if (sent != RESULT_OK)
            return sent;

        bool finished = false;
        bool pause = false;
        for (int j = 0; j < polls && !finished; ++j) {
            if (abortRequested())
                break;
            if (pause) {
                exchangeTiming().sleep(settings.RecvDelay_msec);
                if (j == polls - 1)
                    exchangeTiming().sleep(LastPollExtraMsec);
            }
            pause = true;
            if (!buffer.receive(socket, ReceiveLimit))
                continue;
            const int at = buffer.find(AnswerTag);
            if (at < 0)
                continue;
            const int length = buffer.size() - at;
            if (length < DeviceInfoBlock::Size) {
                pause = false;
                continue;
            }
            const char *answer = buffer.data() + at;
            const quint8 type = byteAt(answer, DeviceInfoBlock::deviceType.offset);
            if (type != 2 && type != 3)
                continue;
            const char *mac = answer + DeviceInfoBlock::macAddress.offset;
            if (macFilter &&
                std::memcmp(mac, request.macAddress.data(), request.macAddress.size()) != 0)
                continue;
            const int index = request.foundCount + stored;
            if (!oneDevice && knownDevice(index, mac))
                continue;
            if (index < 0 || index >= DeviceTableSize) {
                finished = true; // no room: never write past the table
                break;
            }
            storeDevice(DeviceTable[static_cast<std::size_t>(index)], answer, length, host,
                        buffer.sender());
            ++stored;
            NQ48_TRACE("answer %d from %08x on %08x, %d bytes", index, buffer.sender(), host,
                       length);
            finished = oneDevice || index + 1 >= DeviceTableSize;
        }
        socket.close();
        if (finished)
            return RESULT_OK;
    }
    return RESULT_OK;
}

} // namespace

int ScanNQ48(ProcessRequest &request)
{
    request.foundCount = 0;
    HostAddrTable table;
    if (GetHostAddrTable(table) == 0)
        return RESULT_OK;

    if (toolSettings().ALL_HOST_SCAN != 0) {
        int result = RESULT_OK;
        for (const HostAddrRow &row : table) {
            if (abortRequested())
                break;
            if (!row.isUsable())
                continue;
            const int before = request.foundCount;
            result = ScanNQ48_sub(row.address, request);
            if (result != RESULT_OK || (request.oneDevice == 1 && request.foundCount > before) ||
                request.foundCount >= DeviceTableSize)
                break;
        }
        NQ48_TRACE("search done: %d devices, result %d", request.foundCount, result);
        return result;
    }

    quint32 selected = SelectedHostIp.load();
    if (selected == INADDR_NONE_VALUE)
        selected = 0;
    for (const HostAddrRow &row : table) {
        if (isLoopbackNet(row.address) || row.address != selected)
            continue;
        const int result = ScanNQ48_sub(row.address, request);
        NQ48_TRACE("search done: %d devices, result %d", request.foundCount, result);
        return result;
    }
    NQ48_TRACE("search: %08x is not an address of this PC", selected);
    return RESULT_NO_HOST;
}

int ScanNQ48_sub(quint32 hostAddress, ProcessRequest &request)
{
    NQ48_TRACE("search on %08x", hostAddress);
    int stored = 0;
    const int result = scanAddress(hostAddress, request, stored);
    request.foundCount += stored;
    return result;
}
