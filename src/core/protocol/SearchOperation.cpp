/*
 * Finds units by sending a FOND request and collecting the IAMI answers into the context's device
 * table. exchange() broadcasts through scanAddress() on the usable PC addresses or on the selected
 * one, then lets searchTargets() ask further addresses by unicast. Both hand their answers to
 * keepAnswer(), which filters, lists and counts, and whose true result stops the polling. The
 * found count, the listed MACs and the report are shared by these steps, so exchange() resets them
 * first. begin() has to empty the table before it, and end() publishes the count after it.
 */
#include "SearchOperation.h"

#include "AnswerPoll.h"
#include "DatagramBuffer.h"
#include "DeviceTable.h"
#include "ExchangeContext.h"
#include "ExchangeSockets.h"
#include "KnownUnits.h"
#include "ResultCodes.h"
#include "Trace.h"
#include "core/settings/ToolSettings.h"

#include <QElapsedTimer>
#include <QUdpSocket>
#include <algorithm>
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

// Packs the MAC's bytes into one number, the first byte highest, as the key of m_listed:
// 02:00:00:00:00:01 becomes 0x020000000001.
quint64 macKey(const MacAddress &mac)
{
    quint64 key = 0;
    for (const quint8 byte : mac.bytes())
        key = (key << 8) | byte;
    return key;
}

SearchReport::PassedOver passedOver(const HostAddrRow &row)
{
    if (row.address == Ipv4Address(127, 0, 0, 1))
        return SearchReport::PassedOver::Loopback;
    if (!row.isUsable())
        return SearchReport::PassedOver::Disconnected;
    return SearchReport::PassedOver::No;
}

} // namespace

SearchOperation::SearchOperation(const QByteArray &password, bool oneDevice,
                                 const MacAddress &target, Options options)
    : m_oneDevice(oneDevice), m_target(target), m_options(std::move(options))
{
    m_password.fill(' ');
    for (int i = 0; i < PasswordLength && i < password.size(); ++i)
        m_password[static_cast<std::size_t>(i)] = password.at(i);
    // At least one device, so that a search is not complete before it starts, and at most the
    // table's ceiling. The rate is a divisor in searchTargets() and must not be zero.
    m_options.maxDevices = std::clamp(m_options.maxDevices, 1, int(DeviceTableCeiling));
    m_options.targetRate = std::max(m_options.targetRate, 1);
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

int SearchOperation::cap() const
{
    return m_options.maxDevices;
}

// A one-device search is over with its first listed unit, any search when the cap is reached.
bool SearchOperation::searchComplete() const
{
    return (m_oneDevice && m_foundOne) || m_foundCount >= cap();
}

int SearchOperation::exchange(ExchangeContext &context, OperationObserver &)
{
    m_foundCount = 0;
    m_foundOne = false;
    m_listed.clear();
    m_routeSources.clear();
    m_answeredFrom.clear();
    m_report = SearchReport();
    HostAddrTable table;
    if (GetHostAddrTable(context.hostInterfaces(), table) == 0)
        return RESULT_OK;
    // Row i of the report belongs to row i of the table; the loops below use one index for both,
    // so unusable rows are entered too.
    for (const HostAddrRow &row : table)
        m_report.hosts.push_back({row.address, row.subnetMask, passedOver(row), {}});

    int result = RESULT_OK;
    if (context.settings.ALL_HOST_SCAN != 0) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (context.abortRequested())
                break;
            if (!table[i].isUsable())
                continue;
            // Compared after the scan, because RESULT_OK alone does not tell whether the one
            // device was found.
            const int before = m_foundCount;
            result = scanAddress(context, table[i].address, m_report.hosts[i].exchange);
            if (result != RESULT_OK || (m_oneDevice && m_foundCount > before) ||
                m_foundCount >= cap())
                break;
        }
    } else {
        Ipv4Address selected = context.SelectedHostIp.load();
        if (selected == INADDR_NONE_VALUE)
            selected = Ipv4Address();
        // Doubles as the mark that no row has matched yet; the first matching row replaces it with
        // its scan's result.
        result = RESULT_NO_HOST;
        for (std::size_t i = 0; i < table.size(); ++i) {
            if (isLoopbackNet(table[i].address) || table[i].address != selected) {
                if (m_report.hosts[i].passedOver == SearchReport::PassedOver::No)
                    m_report.hosts[i].passedOver = SearchReport::PassedOver::NotChosen;
                continue;
            }
            if (result != RESULT_NO_HOST)
                continue; // searched once, on its first row
            // The chosen address is searched even if its row looked disconnected, so that mark is
            // taken back.
            m_report.hosts[i].passedOver = SearchReport::PassedOver::No;
            result = scanAddress(context, table[i].address, m_report.hosts[i].exchange);
        }
        if (result == RESULT_NO_HOST)
            NQ48_TRACE("search: %08x is not an address of this PC", selected.toUInt32());
    }
    // The targets add to a search that ran to its end on the PC's own segments.
    if (result == RESULT_OK && !m_options.targets.isEmpty() && !searchComplete() &&
        !context.abortRequested())
        result = searchTargets(context, table);
    m_report.capReached = m_foundCount >= cap();
    // Also after a failure or a stop: the units found until then are worth asking first next time.
    rememberFound(context);
    NQ48_TRACE("search done: %d devices, result %d", m_foundCount, result);
    return result;
}

// Adds to the current count and list without resetting them; the exchange counts are thrown away,
// so m_report does not change.
int SearchOperation::searchFrom(ExchangeContext &context, Ipv4Address hostAddress)
{
    SearchReport::Exchange counts;
    return scanAddress(context, hostAddress, counts);
}

// Decides on one answer and returns true when polling may stop. False covers a dropped answer as
// well as a listed one with more units still wanted.
bool SearchOperation::keepAnswer(ExchangeContext &context, const DatagramBuffer &buffer,
                                 const char *answer, int length, const Arrival &arrival)
{
    SearchReport::Drops &drops = arrival.counts->drops;
    if (!DeviceInfoBlock::isDeviceType(byteAt(answer, DeviceInfoBlock::deviceType.offset))) {
        ++drops.wrongType;
        return false;
    }
    const MacAddress mac = MacAddress::fromWire(answer + DeviceInfoBlock::macAddress.offset);
    // Noted before the MAC and duplicate checks: a unit dropped by those has answered all the
    // same, and must not be asked again or reported as silent.
    if (arrival.unicast)
        m_answeredFrom.insert(buffer.sender().toUInt32());
    // With a zero target MAC a one-device search takes whichever unit answers first.
    const bool macFilter = m_oneDevice && !m_target.isZero();
    if (macFilter && mac != m_target) {
        ++drops.otherMac;
        return false;
    }
    // A device answering on several PC addresses, or in several cycles, is listed once,
    // under the address that heard it first.
    if (!m_oneDevice && m_listed.count(macKey(mac)) != 0) {
        ++drops.duplicate;
        return false;
    }
    const int index = m_foundCount;
    if (index < 0 || index >= cap()) {
        ++drops.overCap;
        return true; // no room: never write past the cap
    }
    // The entry is filled at the index equal to the count, and the count goes up afterwards, so
    // indexes below m_foundCount are filled entries.
    DeviceEntry &entry = context.entryAt(index);
    entry.takeAnswer(answer, length);
    entry.hostIpAddress = arrival.host;
    entry.answerSenderAddress = buffer.sender();
    entry.reachedByUnicast = arrival.unicast;
    m_listed.insert(macKey(mac));
    ++m_foundCount;
    ++arrival.counts->listed;
    m_foundOne = true;
    NQ48_TRACE("answer %d from %08x on %08x, %d bytes", index, buffer.sender().toUInt32(),
               arrival.host.toUInt32(), length);
    return searchComplete();
}

// The search on one PC address.
int SearchOperation::scanAddress(ExchangeContext &context, Ipv4Address host,
                                 SearchReport::Exchange &counts)
{
    NQ48_TRACE("search on %08x", host.toUInt32());
    const ToolSettingValues &settings = context.settings;

    // The request is the 4 bytes of the tag and then the padded password, which must fit the
    // remaining 8.
    std::array<char, RequestSize> fond{};
    std::memcpy(fond.data(), RequestTag, 4);
    std::memcpy(fond.data() + 4, m_password.data(), m_password.size());

    DatagramBuffer buffer(context.wireTrace());
    const Arrival arrival{host, false, &counts};
    const auto keep = [&](const char *answer, int length) {
        return keepAnswer(context, buffer, answer, length, arrival);
    };
    // The stored count has no upper limit, so the extra polls saturate instead of
    // overflowing.
    const int extraPolls = m_oneDevice ? OneDeviceExtraPolls : 0;
    // The test subtracts on the limit's side, as the sum itself could overflow: 2147483640 + 10 is
    // beyond int and gives 2147483647, while 5 + 10 gives 15.
    const int polls = settings.MaxRecvLoopCount > std::numeric_limits<int>::max() - extraPolls
                          ? std::numeric_limits<int>::max()
                          : settings.MaxRecvLoopCount + extraPolls;
    AnswerPoll poll{context, AnswerTag, DeviceInfoBlock::Size, polls, settings.RecvDelay_msec,
                    true};
    poll.drainEachPoll = true;
    poll.report = &counts;
    // An ordinary search goes through all cycles unless the cap is reached, since a unit may miss
    // one broadcast; units that answer again are dropped as duplicates.
    for (int cycle = 0; cycle < settings.MaxSendCmdLoopCount; ++cycle) {
        if (context.abortRequested())
            return RESULT_OK;
        QUdpSocket socket;
        const int sent =
            sendRequest(context, socket, host, fond.data(), RequestSize, BroadcastAddress);
        if (sent != RESULT_OK)
            return sent;
        ++counts.sent;
        setLargeReceiveBuffer(socket);

        int at = 0;
        const AnswerPoll::Outcome outcome = poll.run(socket, buffer, keep, at);
        socket.close();
        // The caller gets RESULT_OK for both and tells them apart by the found count and the abort
        // request.
        if (outcome != AnswerPoll::NoAnswer)
            return RESULT_OK; // complete, or stopped by the user
    }
    return RESULT_OK;
}

// FOND by unicast to every target address, at the targets' rate, from one socket that the
// routing table gives its PC address; then the answers' polls as after a broadcast. Later
// cycles ask again only the single addresses and remembered units that stayed silent: a
// range is swept once.
int SearchOperation::searchTargets(ExchangeContext &context, const HostAddrTable &hosts)
{
    const ToolSettingValues &settings = context.settings;
    m_report.hadTargets = true;
    SearchReport::Exchange &counts = m_report.targets;

    std::vector<Ipv4Address> remembered;
    for (const KnownUnits::Unit &unit : KnownUnits(context.knownUnitsFile).load())
        remembered.push_back(unit.address);
    std::vector<Ipv4Address> addresses = m_options.targets.addresses(remembered, hosts);
    m_report.targetAddresses = int(addresses.size());
    if (addresses.empty())
        return RESULT_OK;
    std::unordered_set<quint32> askAgain;
    for (const Ipv4Address address : addresses) {
        if (m_options.targets.isSingleAddress(address) ||
            std::find(remembered.begin(), remembered.end(), address) != remembered.end())
            askAgain.insert(address.toUInt32());
    }

    QUdpSocket socket;
    // Bound to no particular address, so one socket serves targets behind different interfaces;
    // port 0 lets the system choose a free port.
    const int bound = bindUdp(socket, Ipv4Address(), 0);
    if (bound != RESULT_OK)
        return bound;
    setLargeReceiveBuffer(socket);

    std::array<char, RequestSize> fond{};
    std::memcpy(fond.data(), RequestTag, 4);
    std::memcpy(fond.data() + 4, m_password.data(), m_password.size());

    DatagramBuffer buffer(context.wireTrace());
    // The PC address that reached a unit is the one the routing table picks for it; the
    // later exchanges bind to it.
    const auto keep = [&](const char *answer, int length) {
        // The route is looked up once for each sender and kept, as a unit may answer in several
        // cycles.
        const quint32 sender = buffer.sender().toUInt32();
        auto source = m_routeSources.constFind(sender);
        if (source == m_routeSources.constEnd())
            source = m_routeSources.insert(sender, routeSource(buffer.sender()));
        return keepAnswer(context, buffer, answer, length, {*source, true, &counts});
    };
    AnswerPoll poll{context,
                    AnswerTag,
                    DeviceInfoBlock::Size,
                    settings.MaxRecvLoopCount,
                    settings.RecvDelay_msec,
                    true};
    poll.drainEachPoll = true;
    poll.report = &counts;
    int unusedOffset = 0;
    // Reads what has already arrived, with one poll and no delay. Run between the sends, it keeps
    // the answers to a long sweep from filling the receive buffer before the last request is out.
    // A stop by the user is not told here; the send loop asks for it itself.
    const auto takeWaiting = [&] {
        AnswerPoll now = poll;
        now.polls = 1;
        now.delayMsec = 0;
        return now.run(socket, buffer, keep, unusedOffset) == AnswerPoll::Confirmed;
    };

    const qint64 rate = m_options.targetRate;
    for (int cycle = 0; cycle < settings.MaxSendCmdLoopCount; ++cycle) {
        std::vector<Ipv4Address> batch;
        for (const Ipv4Address address : addresses) {
            if (cycle == 0 || (askAgain.count(address.toUInt32()) != 0 &&
                               m_answeredFrom.count(address.toUInt32()) == 0))
                batch.push_back(address);
        }
        // Nobody is left to ask again, so the remaining cycles would only wait.
        if (batch.empty())
            break;
        // Started anew for each cycle, as the due times count from the batch's first datagram.
        QElapsedTimer clock;
        clock.start();
        for (std::size_t i = 0; i < batch.size(); ++i) {
            if (context.abortRequested())
                return RESULT_OK;
            // The i-th datagram goes no sooner than i/rate seconds into the sweep.
            const qint64 due = qint64(i) * 1000 / rate;
            // At a rate of 200, datagram 50 is due at 250 ms; with 240 ms gone the wait is 10. A
            // sweep that has fallen behind gets a negative wait and sends at once until it has
            // caught up.
            const qint64 wait = due - clock.elapsed();
            if (wait > 0 && context.timing().pauseReceiving(int(wait), socket, takeWaiting))
                return RESULT_OK;
            const QHostAddress to(batch[i].toUInt32());
            if (socket.writeDatagram(fond.data(), RequestSize, to, DevicePort) != RequestSize) {
                // No route to this one; the others may still be reachable.
                NQ48_TRACE("send to %08x failed: %s", batch[i].toUInt32(),
                           qPrintable(socket.errorString()));
                // Counted in the first cycle only, or an address without a route would count again
                // each time it is retried.
                if (cycle == 0)
                    ++m_report.targetSendFailures;
                continue;
            }
            traceSent(context, socket, fond.data(), RequestSize, batch[i], DevicePort);
            ++counts.sent;
            if (takeWaiting())
                return RESULT_OK;
        }
        int at = 0;
        const AnswerPoll::Outcome outcome = poll.run(socket, buffer, keep, at);
        if (outcome != AnswerPoll::NoAnswer)
            return RESULT_OK;
    }
    // Reached only when the cycles ran out or nobody was left to ask. The early returns skip it,
    // because after a stop or a completed search silence proves nothing. Addresses that were
    // merely part of a range are not listed.
    for (const Ipv4Address address : addresses) {
        if (askAgain.count(address.toUInt32()) != 0 &&
            m_answeredFrom.count(address.toUInt32()) == 0)
            m_report.silentTargets.push_back(address);
    }
    return RESULT_OK;
}

void SearchOperation::rememberFound(const ExchangeContext &context) const
{
    if (context.knownUnitsFile.isEmpty() || m_foundCount == 0)
        return;
    std::vector<KnownUnits::Unit> found;
    for (int i = 0; i < m_foundCount && std::size_t(i) < context.DeviceTable.size(); ++i) {
        const DeviceEntry &entry = context.DeviceTable[std::size_t(i)];
        // The sender's address is stored, not the one stated in the answer: searchTargets() sends
        // to it and looks for it in m_answeredFrom, which holds senders.
        found.push_back({entry.macAddress, entry.answerSenderAddress});
    }
    KnownUnits(context.knownUnitsFile).remember(found);
}
