#pragma once

#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <optional>
#include <vector>

// A commissioning sheet: the addresses that units are to get, one CSV row per unit,
// "MAC,IP address,subnet mask,gateway[,local port]". A first row that names the columns,
// blank rows and rows starting with "#" are passed over; cells may be quoted.
class AddressSheet final
{
public:
    // Far more rows than any LAN holds units.
    static constexpr qint64 MaxFileSize = 4 << 20;

    struct Row
    {
        int line = 0; // in the file, from 1
        MacAddress mac;
        Ipv4Address ipAddress;
        Ipv4Address subnetMask;
        Ipv4Address defaultGateway;
        std::optional<quint16> localPort;
    };

    // The whole sheet, or nullopt with error naming the line and the cell ("line 4:
    // subnetMask '255.0.255.0' is not a usable mask"). A MAC or an IP address given
    // twice is refused with both lines named.
    static std::optional<AddressSheet> parse(const QByteArray &text, QString &error);
    // Reads a regular file only; error names the path.
    static std::optional<AddressSheet> read(const QString &path, const std::atomic<int> *stop,
                                            QString &error);

    const std::vector<Row> &rows() const { return m_rows; }
    // The rows' MACs, in their order.
    std::vector<MacAddress> macs() const;
    // The row of mac; nullptr when the sheet has none.
    const Row *find(const MacAddress &mac) const;

private:
    std::vector<Row> m_rows;
};
