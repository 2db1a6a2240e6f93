#pragma once

#include "core/net/Ipv4Address.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <vector>

// The PC's IPv4 addresses and network adapters.

struct HostAddrRow
{
    static constexpr quint16 TypeDisconnected = 0x0008;
    static constexpr quint16 TypeDeleting = 0x0040;

    Ipv4Address address;
    quint32 interfaceIndex = 0;
    Ipv4Address subnetMask;
    quint32 broadcast = 0;
    quint32 reassemblySize = 0;
    quint16 reserved = 0;
    quint16 type = 0;

    // Connected, not being deleted, not 127.0.0.1.
    bool isUsable() const;
};

struct AdapterRecord
{
    static constexpr quint32 TypeEthernet = 6;
    static constexpr quint32 TypeWireless = 71;

    QByteArray adapterName; // the identifier kept in HOST_ADAPTERNAME
    QByteArray description;
    quint32 addressLength = 0; // valid bytes of address, at most 8
    std::array<quint8, 8> address{};
    quint32 type = 0;
    Ipv4Address ipAddress; // the first IPv4 address; zero when there is none

    // Ethernet or wireless with an address.
    bool isUsable() const;
};

using HostAddrTable = std::vector<HostAddrRow>;
using AdapterList = std::vector<AdapterRecord>;

// Where the tables come from: the system's unless the exchanges' context names another
// (a test's fixture tables).
class HostInterfaceSource
{
public:
    virtual ~HostInterfaceSource() = default;
    static HostInterfaceSource &system();

    // False when the platform query fails; the table is then not read.
    virtual bool addressTable(HostAddrTable &rows) = 0;
    virtual bool adapterList(AdapterList &adapters) = 0;
};

// Row count, 0 on failure (the table is then empty).
int GetHostAddrTable(HostInterfaceSource &source, HostAddrTable &table);
// Adapter count, 0 on failure (the list is then empty).
int GetAdapterList(HostInterfaceSource &source, AdapterList &list);
// First address of the usable adapter with exactly this name; zero when none matches.
Ipv4Address GetAdapterIpAddr(HostInterfaceSource &source, const QByteArray &adapterName);
// The PC address that the tool settings' adapter choice stands for: the first address
// of the usable adapter of that name (surrounding blanks ignored); zero when there is none.
Ipv4Address chosenAdapterAddress(HostInterfaceSource &source, const QString &adapterName);

// All ones: never an address of the PC.
inline constexpr Ipv4Address INADDR_NONE_VALUE{0xFFFFFFFFu};
