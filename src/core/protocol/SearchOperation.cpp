/*
 * Runs the device search as an operation: it broadcasts a request with the password and files
 * accepted answers in the context's device table. begin() empties the table, exchange() picks the
 * PC addresses and calls searchFrom() for them, and end() publishes the count, so the steps must
 * run in that order. m_foundCount holds the devices of finished addresses, while scanAddress()
 * counts those of the current one separately; their sum is the next free slot.
 */
#include "SearchOperation.h"

#include "AnswerPoll.h"
#include "DatagramBuffer.h"
#include "DeviceTable.h"
#include "ExchangeContext.h"
#include "ExchangeSockets.h"
#include "HostInterfaces.h"
#include "ResultCodes.h"
#include "Trace.h"
#include "core/settings/ToolSettings.h"

#include <QUdpSocket>
#include <cstring>
#include <limits>

using namespace ExchangeSockets;

namespace {

constexpr char RequestTag[5] = "FOND";
constexpr char AnswerTag[5] = "IAMI";
constexpr int RequestSize = 12;
constexpr int OneDeviceExtraPolls = 10;

bool isLoopbackNet(Ipv4Address address)
{
    return (address.toUInt32() >> 16) == 0x7F00; // 127.0.x.x
}

// Entries past count are not looked at, and the second loop bound keeps a count that is too large
// inside the table.
bool knownDevice(const ExchangeContext &context, int count, const char *mac)
{
    const MacAddress answered = MacAddress::fromWire(mac);
    for (int i = 0; i < count && i < DeviceTableSize; ++i) {
        const DeviceEntry &entry = context.DeviceTable[static_cast<std::size_t>(i)];
        if (entry.state == DeviceEntry::StateAnswered && entry.macAddress == answered)
            return true;
    }
    return false;
}

void storeDevice(DeviceEntry &entry, const char *answer, int length, Ipv4Address host,
                 Ipv4Address sender)
{
    entry.takeAnswer(answer, length);
    entry.hostIpAddress = host;
    entry.answerSenderAddress = sender;
}

} // namespace

SearchOperation::SearchOperation(const QByteArray &password, bool oneDevice,
                                 const MacAddress &target)
    : m_oneDevice(oneDevice), m_target(target)
{
    // Blanks go in first, so a short password ends up padded: abc is sent as abc and five blanks.
    m_password.fill(' ');
    for (int i = 0; i < PasswordLength && i < password.size(); ++i)
        m_password[static_cast<std::size_t>(i)] = password.at(i);
}

void SearchOperation::begin(ExchangeContext &context)
{
    context.ReleaseDeviceTable();
    m_foundCount = 0;
}

void SearchOperation::end(ExchangeContext &context)
{
    context.DeviceCount = m_foundCount;
}

int SearchOperation::exchange(ExchangeContext &context, OperationObserver &)
{
    // Also reset here, so that a direct call of exchange() counts from zero without begin().
    m_foundCount = 0;
    HostAddrTable table;
    // Having no address to search from ends the exchange as a success with no devices.
    if (GetHostAddrTable(context.hostInterfaces(), table) == 0)
        return RESULT_OK;

    if (context.settings.ALL_HOST_SCAN != 0) {
        int result = RESULT_OK;
        for (const HostAddrRow &row : table) {
            if (context.abortRequested())
                break;
            if (!row.isUsable())
                continue;
            const int before = m_foundCount;
            result = searchFrom(context, row.address);
            // A failure on one address ends the whole search, while an address without answers
            // gives RESULT_OK and the next one is tried.
            if (result != RESULT_OK || (m_oneDevice && m_foundCount > before) ||
                m_foundCount >= DeviceTableSize)
                break;
        }
        NQ48_TRACE("search done: %d devices, result %d", m_foundCount, result);
        return result;
    }

    Ipv4Address selected = context.SelectedHostIp.load();
    // All ones and 0 both stand for no selection, so they are folded into one value before the
    // comparison.
    if (selected == INADDR_NONE_VALUE)
        selected = Ipv4Address();
    for (const HostAddrRow &row : table) {
        if (isLoopbackNet(row.address) || row.address != selected)
            continue;
        const int result = searchFrom(context, row.address);
        NQ48_TRACE("search done: %d devices, result %d", m_foundCount, result);
        return result;
    }
    NQ48_TRACE("search: %08x is not an address of this PC", selected.toUInt32());
    return RESULT_NO_HOST;
}

int SearchOperation::searchFrom(ExchangeContext &context, Ipv4Address hostAddress)
{
    NQ48_TRACE("search on %08x", hostAddress.toUInt32());
    int stored = 0;
    const int result = scanAddress(context, hostAddress, stored);
    // Counted on failure too, since a send error in a later cycle leaves the devices of earlier
    // cycles in the table.
    m_foundCount += stored;
    return result;
}

// The search on one PC address; stored counts the devices it put into the table.
int SearchOperation::scanAddress(ExchangeContext &context, Ipv4Address host, int &stored)
{
    const ToolSettingValues &settings = context.settings;
    const bool macFilter = m_oneDevice && !m_target.isZero();

    std::array<char, RequestSize> fond{};
    std::memcpy(fond.data(), RequestTag, 4);
    // Tag and password fill the 12 bytes exactly, 4 and 8, so no terminating zero is sent.
    std::memcpy(fond.data() + 4, m_password.data(), m_password.size());

    DatagramBuffer buffer(context.wireTrace());
    // True when the search on this address is complete.
    const auto keep = [&](const char *answer, int length) {
        if (!DeviceInfoBlock::isDeviceType(byteAt(answer, DeviceInfoBlock::deviceType.offset)))
            return false;
        const char *mac = answer + DeviceInfoBlock::macAddress.offset;
        // The filter runs before anything is stored, so answers of other units take no slot.
        if (macFilter && MacAddress::fromWire(mac) != m_target)
            return false;
        const int index = m_foundCount + stored;
        // A one-device search needs no duplicate check, as it is complete with its first stored
        // device. Otherwise the same unit can answer again, in a later cycle or on another PC
        // address.
        if (!m_oneDevice && knownDevice(context, index, mac))
            return false;
        if (index < 0 || index >= DeviceTableSize)
            return true; // no room: never write past the table
        storeDevice(context.DeviceTable[static_cast<std::size_t>(index)], answer, length, host,
                    buffer.sender());
        ++stored;
        NQ48_TRACE("answer %d from %08x on %08x, %d bytes", index, buffer.sender().toUInt32(),
                   host.toUInt32(), length);
        return m_oneDevice || index + 1 >= DeviceTableSize;
    };
    // The stored count has no upper limit, so the extra polls saturate instead of
    // overflowing.
    const int extraPolls = m_oneDevice ? OneDeviceExtraPolls : 0;
    // With 10 extra polls a setting of 20 gives 30, while 2147483640 lies above the limit of
    // 2147483637 and gives 2147483647.
    const int polls = settings.MaxRecvLoopCount > std::numeric_limits<int>::max() - extraPolls
                          ? std::numeric_limits<int>::max()
                          : settings.MaxRecvLoopCount + extraPolls;
    const AnswerPoll poll{context, AnswerTag, DeviceInfoBlock::Size, polls, settings.RecvDelay_msec,
                          true};
    for (int cycle = 0; cycle < settings.MaxSendCmdLoopCount; ++cycle) {
        // A stop gives RESULT_OK as well; exchange() asks abortRequested() again before it goes on
        // to another address.
        if (context.abortRequested())
            return RESULT_OK;
        QUdpSocket socket;
        const int sent =
            sendRequest(context, socket, host, fond.data(), RequestSize, BroadcastAddress);
        if (sent != RESULT_OK)
            return sent;

        int at = 0;
        const AnswerPoll::Outcome outcome = poll.run(socket, buffer, keep, at);
        socket.close();
        if (outcome != AnswerPoll::NoAnswer)
            return RESULT_OK; // complete, or stopped by the user
    }
    return RESULT_OK;
}
