#include "SystemAddressTable.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace {

Ipv4Address ipv4(const QHostAddress &address)
{
    bool ok = false;
    const quint32 value = address.toIPv4Address(&ok);
    return Ipv4Address(ok ? value : 0);
}

} // namespace

bool systemAddressTable(HostAddrTable &rows)
{
    rows.clear();
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        const bool running =
            flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning);
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            HostAddrRow row;
            row.address = ipv4(entry.ip());
            row.interfaceIndex = static_cast<quint32>(iface.index());
            row.subnetMask = ipv4(entry.netmask());
            row.broadcast = entry.broadcast().isNull() ? 0 : 1;
            row.type = running ? 0 : HostAddrRow::TypeDisconnected;
            rows.push_back(row);
        }
    }
    return true;
}
