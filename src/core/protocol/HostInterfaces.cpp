/*
 * Supplies the PC's IPv4 address rows and network adapters, and finds the address of an adapter by
 * its name. The free functions take the source as a parameter and turn a failed or empty query
 * into an empty table and a count of 0. chosenAdapterAddress() trims the name and passes it to
 * GetAdapterIpAddr(), which fetches a new list on each call, so nothing is cached here.
 */
#include "HostInterfaces.h"

#include "SystemAddressTable.h"
#include "Trace.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace {

Ipv4Address ipv4(const QHostAddress &address)
{
    // An address that has no IPv4 form becomes zero, the value used here for no address.
    bool ok = false;
    const quint32 value = address.toIPv4Address(&ok);
    return Ipv4Address(ok ? value : 0);
}

bool isRunning(const QNetworkInterface &iface)
{
    const auto flags = iface.flags();
    return flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning);
}

// Only the Ethernet and wireless values pass AdapterRecord::isUsable(); adapters given 24, 23 or 1
// stay in the list but are never chosen.
quint32 adapterType(QNetworkInterface::InterfaceType type)
{
    switch (type) {
    case QNetworkInterface::Ethernet:
        return AdapterRecord::TypeEthernet;
    case QNetworkInterface::Wifi:
        return AdapterRecord::TypeWireless;
    case QNetworkInterface::Loopback:
        return 24;
    case QNetworkInterface::Ppp:
        return 23;
    default:
        return 1; // other
    }
}

class SystemInterfaces final : public HostInterfaceSource
{
public:
    bool addressTable(HostAddrTable &rows) override { return systemAddressTable(rows); }

    bool adapterList(AdapterList &adapters) override
    {
        for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
            AdapterRecord record;
            record.adapterName = iface.name().toUtf8();
            record.description = iface.humanReadableName().toUtf8();
            const QByteArray hardware =
                QByteArray::fromHex(iface.hardwareAddress().toLatin1().replace(':', ""));
            // Capped at the 8 bytes the record can hold. A hardware address of six hex pairs gives
            // 6, and the last two bytes stay zero.
            record.addressLength =
                static_cast<quint32>(std::min<qsizetype>(hardware.size(), record.address.size()));
            for (quint32 i = 0; i < record.addressLength; ++i)
                record.address[i] = static_cast<quint8>(hardware.at(i));
            record.type = adapterType(iface.type());
            // An adapter without carrier has no address to offer, as with an unplugged cable.
            if (isRunning(iface)) {
                for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
                    if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
                        record.ipAddress = ipv4(entry.ip());
                        // The first IPv4 address wins; further ones of the same adapter are not
                        // recorded.
                        break;
                    }
                }
            }
            adapters.push_back(std::move(record));
        }
        // Always true: a query that yields nothing shows as an empty list, which GetAdapterList()
        // counts as a failure.
        return true;
    }
};

} // namespace

HostInterfaceSource &HostInterfaceSource::system()
{
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers.
    static SystemInterfaces interfaces;
    return interfaces;
}

bool HostAddrRow::isUsable() const
{
    // The two flags together are 0x0048, so a type of 0x0009 fails on its 0x0008 bit. Of the
    // loopback range only this one address is refused.
    return (type & (TypeDisconnected | TypeDeleting)) == 0 && address != Ipv4Address(127, 0, 0, 1);
}

bool AdapterRecord::isUsable() const
{
    return (type == TypeEthernet || type == TypeWireless) && ipAddress != Ipv4Address();
}

int GetHostAddrTable(HostInterfaceSource &source, HostAddrTable &table)
{
    table.clear();
    if (!source.addressTable(table) || table.empty()) {
        NQ48_TRACE("GetHostAddrTable: no address table");
        // A source that failed may have added rows already; clearing again keeps the promise of an
        // empty table with 0.
        table.clear();
        return 0;
    }
    for (const HostAddrRow &row : table) {
        NQ48_TRACE("host address %08x mask %08x bcast %u type %04x", row.address.toUInt32(),
                   row.subnetMask.toUInt32(), row.broadcast, row.type);
    }
    return static_cast<int>(table.size());
}

int GetAdapterList(HostInterfaceSource &source, AdapterList &list)
{
    list.clear();
    if (!source.adapterList(list) || list.empty()) {
        list.clear();
        return 0;
    }
    return static_cast<int>(list.size());
}

Ipv4Address GetAdapterIpAddr(HostInterfaceSource &source, const QByteArray &adapterName)
{
    AdapterList list;
    GetAdapterList(source, list);
    for (const AdapterRecord &adapter : list) {
        // The name is compared byte for byte, case included. An adapter of that name without an
        // address is passed over and the search goes on.
        if (adapter.isUsable() && adapter.adapterName == adapterName)
            return adapter.ipAddress;
    }
    return Ipv4Address();
}

Ipv4Address chosenAdapterAddress(HostInterfaceSource &source, const QString &adapterName)
{
    const QString name = adapterName.trimmed();
    if (name.isEmpty())
        return Ipv4Address();
    // Adapter names are kept as the system gives them, which is UTF-8 text.
    const Ipv4Address address = GetAdapterIpAddr(source, name.toUtf8());
    // All ones is turned into zero, so callers have a single value to test for no address.
    return address == INADDR_NONE_VALUE ? Ipv4Address() : address;
}
