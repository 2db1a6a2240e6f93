#pragma once

#include "DeviceInfoBlock.h"
#include "DeviceOperation.h"
#include "DeviceTable.h"
#include "HostInterfaces.h"
#include "SearchReport.h"
#include "SearchTargets.h"
#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"

#include <QByteArray>
#include <QHash>
#include <array>
#include <unordered_set>
#include <vector>

class DatagramBuffer;
class QUdpSocket;

// How far a search reaches beyond the window's default.
struct SearchOptions
{
    static constexpr int DefaultTargetRate = 200; // datagrams per second
    static constexpr int NoCap = DeviceTableCeiling;

    // The most units the search keeps; it ends once it holds them.
    int maxDevices = DeviceTableSize;
    SearchTargets targets;
    int targetRate = DefaultTargetRate;
};

// The search: "FOND" with the password by broadcast from each usable PC address (or
// the one the context selects), then by unicast to each search target; each "IAMI" answer
// of a unit not yet listed becomes a new entry of the context's device table. run()
// empties the table first and sets DeviceCount after.
class SearchOperation final : public DeviceOperation
{
public:
    // The search password on the wire, as the unit keeps it; also the most a user can
    // give.
    static constexpr int PasswordLength = DeviceInfoBlock::searchPassword.width;
    using Options = SearchOptions;

    // password: the first 8 bytes count, padded with blanks. oneDevice: stop at the
    // first device accepted; a MAC address other than zero then takes only that device.
    explicit SearchOperation(const QByteArray &password = {}, bool oneDevice = false,
                             const MacAddress &target = MacAddress(), Options options = {});

    int exchange(ExchangeContext &context, OperationObserver &observer) override;
    // The search from one PC address; the devices it stores add to foundCount().
    int searchFrom(ExchangeContext &context, Ipv4Address hostAddress);

    // The search password in its 8-byte wire form.
    const std::array<char, PasswordLength> &password() const { return m_password; }
    bool oneDevice() const { return m_oneDevice; }
    const MacAddress &target() const { return m_target; }
    const Options &options() const { return m_options; }
    // Devices stored by the exchange so far. A stand-in that fills the table sets it.
    int foundCount() const { return m_foundCount; }
    void setFoundCount(int count) { m_foundCount = count; }
    // True when the search ended because it held options().maxDevices units.
    bool capReached() const { return m_report.capReached; }
    const SearchReport &report() const { return m_report; }

protected:
    void begin(ExchangeContext &context) override;
    void end(ExchangeContext &context) override;

private:
    // What an answer's acceptance needs to know of where it came from.
    struct Arrival
    {
        Ipv4Address host;
        bool unicast = false;
        SearchReport::Exchange *counts = nullptr;
    };

    int scanAddress(ExchangeContext &context, Ipv4Address host, SearchReport::Exchange &counts);
    int searchTargets(ExchangeContext &context, const HostAddrTable &hosts);
    // Takes one answer; true when the search is complete.
    bool keepAnswer(ExchangeContext &context, const DatagramBuffer &buffer, const char *answer,
                    int length, const Arrival &arrival);
    bool searchComplete() const;
    int cap() const;
    void rememberFound(const ExchangeContext &context) const;

    std::array<char, PasswordLength> m_password;
    bool m_oneDevice;
    MacAddress m_target;
    Options m_options;
    int m_foundCount = 0;
    bool m_foundOne = false;
    std::unordered_set<quint64> m_listed; // the MACs in the table
    QHash<quint32, Ipv4Address> m_routeSources;
    std::unordered_set<quint32> m_answeredFrom;
    SearchReport m_report;
};
