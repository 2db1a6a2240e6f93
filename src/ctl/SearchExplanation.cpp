#include "SearchExplanation.h"

#include "core/net/Ipv4Network.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/SearchDiagnosis.h"
#include "core/protocol/SearchReport.h"

#include <QJsonArray>

namespace {

QString passedOverText(SearchReport::PassedOver reason)
{
    switch (reason) {
    case SearchReport::PassedOver::No:
        return QString();
    case SearchReport::PassedOver::Loopback:
        return QStringLiteral("loopback");
    case SearchReport::PassedOver::Disconnected:
        return QStringLiteral("no carrier, or the address is not usable");
    case SearchReport::PassedOver::NotChosen:
        return QStringLiteral("not the chosen adapter");
    }
    return QString();
}

QString firewallText(const FirewallCheck::Finding &finding)
{
    switch (finding.kind) {
    case FirewallCheck::Finding::Unreadable:
        return QStringLiteral("the rules of %1 could not be read%2; a firewall may still drop "
                              "UDP port 5003")
            .arg(finding.where, finding.where == QLatin1String("nftables")
                                    ? QStringLiteral(" (listing them needs administrator rights)")
                                    : QString());
    case FirewallCheck::Finding::RuleDropsPort:
        return QStringLiteral("%1 drops UDP port 5003").arg(finding.where);
    case FirewallCheck::Finding::RuleDropsUdp:
        return QStringLiteral("%1 drops UDP datagrams, port 5003 among them").arg(finding.where);
    case FirewallCheck::Finding::InputPolicyDrop:
        return QStringLiteral("%1 drops what no rule lets in, and no rule lets in UDP from port "
                              "5003: answers to a broadcast search are dropped")
            .arg(finding.where);
    case FirewallCheck::Finding::ProgramNotAllowed:
        return QStringLiteral("%1 is on and no inbound rule allows this program: answers to a "
                              "search may be dropped (the installer's firewall option adds one)")
            .arg(finding.where);
    case FirewallCheck::Finding::Allows:
        return QStringLiteral("%1 lets the answers in").arg(finding.where);
    }
    return QString();
}

QString hostText(const SearchReport::Host &host)
{
    const auto prefix = Ipv4Network::prefixOf(host.subnetMask);
    return prefix ? QStringLiteral("%1/%2").arg(host.address.toString()).arg(*prefix)
                  : host.address.toString();
}

struct DropName
{
    int SearchReport::Drops::*count;
    const char *key;
    const char *text;
};

constexpr DropName DropNames[] = {
    {&SearchReport::Drops::duplicate, "duplicate", "repeats of a unit already listed"},
    {&SearchReport::Drops::tooShort, "tooShort", "too short"},
    {&SearchReport::Drops::untagged, "noTag", "without the IAMI tag"},
    {&SearchReport::Drops::unreadable, "unreadable", "unreadable or too long"},
    {&SearchReport::Drops::wrongType, "wrongDeviceType", "of another device type"},
    {&SearchReport::Drops::otherMac, "otherMac", "from units other than --mac"},
    {&SearchReport::Drops::overCap, "overCap", "over the cap"},
};

QString exchangeText(const SearchReport::Exchange &exchange)
{
    QString text = QStringLiteral("%1 requests sent, %2 datagrams read, %3 units listed")
                       .arg(exchange.sent)
                       .arg(exchange.received)
                       .arg(exchange.listed);
    QStringList drops;
    for (const DropName &name : DropNames) {
        if (const int count = exchange.drops.*name.count)
            drops << QStringLiteral("%1 %2").arg(count).arg(QLatin1String(name.text));
    }
    if (!drops.isEmpty())
        text += QStringLiteral("; dropped: ") + drops.join(QStringLiteral(", "));
    return text;
}

QJsonObject exchangeJson(const SearchReport::Exchange &exchange)
{
    QJsonObject drops;
    for (const DropName &name : DropNames)
        drops.insert(QLatin1String(name.key), exchange.drops.*name.count);
    return {{QStringLiteral("sent"), exchange.sent},
            {QStringLiteral("received"), exchange.received},
            {QStringLiteral("listed"), exchange.listed},
            {QStringLiteral("dropped"), drops}};
}

} // namespace

SearchExplanation::SearchExplanation(const SearchReport &report, const ExchangeContext &context,
                                     std::vector<FirewallCheck::Finding> firewall)
    : m_report(report), m_context(context), m_firewall(std::move(firewall))
{}

QStringList SearchExplanation::lines() const
{
    QStringList lines;
    if (m_report.hosts.empty())
        lines << QStringLiteral("this PC has no IPv4 address to search from");
    for (const SearchReport::Host &host : m_report.hosts) {
        if (host.passedOver != SearchReport::PassedOver::No) {
            lines << QStringLiteral("PC address %1: passed over (%2)")
                         .arg(hostText(host), passedOverText(host.passedOver));
        } else if (host.exchange.sent == 0) {
            lines << QStringLiteral("PC address %1: not searched (the search ended before it)")
                         .arg(hostText(host));
        } else {
            lines << QStringLiteral("PC address %1: broadcast; %2")
                         .arg(hostText(host), exchangeText(host.exchange));
        }
    }
    if (m_report.hadTargets) {
        lines << QStringLiteral("search targets: %1 addresses; %2")
                     .arg(m_report.targetAddresses)
                     .arg(exchangeText(m_report.targets));
        if (m_report.targetSendFailures)
            lines << QStringLiteral("search targets: %1 addresses could not be sent to (no route)")
                         .arg(m_report.targetSendFailures);
        QStringList silent;
        for (const Ipv4Address address : m_report.silentTargets)
            silent << address.toString();
        if (!silent.isEmpty())
            lines << QStringLiteral("search targets that did not answer: ") +
                         silent.join(QStringLiteral(", "));
    }
    const SearchDiagnosis diagnosis =
        SearchDiagnosis::of(m_context.DeviceTable, m_context.DeviceCount, m_report);
    for (const SearchDiagnosis::OutsideSubnet &outside : diagnosis.outsideSubnet) {
        const DeviceEntry &entry = m_context.DeviceTable[std::size_t(outside.index)];
        const Ipv4Network subnet(outside.pcAddress,
                                 Ipv4Network::prefixOf(outside.subnetMask).value_or(32));
        lines << QStringLiteral("unit %1 has address %2, outside the subnet %3 of the PC address "
                                "%4 that found it: a write by unicast will not reach it; give it "
                                "an address in %3 (nq48ctl --mac %1 set ipAddress=...)")
                     .arg(entry.macAddress.toString(), entry.ipAddress.toString(),
                          subnet.toString(), outside.pcAddress.toString());
    }
    for (const SearchDiagnosis::SharedAddress &shared : diagnosis.sharedAddresses) {
        QStringList macs;
        for (const int index : shared.indexes)
            macs << m_context.DeviceTable[std::size_t(index)].macAddress.toString();
        lines << QStringLiteral("units with the same address %1: %2")
                     .arg(shared.address.toString(), macs.join(QStringLiteral(", ")));
    }
    if (m_report.capReached)
        lines
            << QStringLiteral("the search ended at its cap of %1 units").arg(m_context.DeviceCount);
    for (const FirewallCheck::Finding &finding : m_firewall)
        lines << QStringLiteral("firewall: ") + firewallText(finding);
    return lines;
}

QJsonObject SearchExplanation::json() const
{
    QJsonArray hosts;
    for (const SearchReport::Host &host : m_report.hosts) {
        QJsonObject item{{QStringLiteral("pcAddress"), host.address.toString()},
                         {QStringLiteral("subnetMask"), host.subnetMask.toString()}};
        if (host.passedOver != SearchReport::PassedOver::No)
            item.insert(QStringLiteral("passedOver"), passedOverText(host.passedOver));
        else
            item.insert(QStringLiteral("broadcast"), exchangeJson(host.exchange));
        hosts.append(item);
    }
    QJsonObject explain{{QStringLiteral("pcAddresses"), hosts}};
    if (m_report.hadTargets) {
        QJsonArray silent;
        for (const Ipv4Address address : m_report.silentTargets)
            silent.append(address.toString());
        QJsonObject targets = exchangeJson(m_report.targets);
        targets.insert(QStringLiteral("addresses"), m_report.targetAddresses);
        targets.insert(QStringLiteral("sendFailures"), m_report.targetSendFailures);
        targets.insert(QStringLiteral("silent"), silent);
        explain.insert(QStringLiteral("targets"), targets);
    }
    const SearchDiagnosis diagnosis =
        SearchDiagnosis::of(m_context.DeviceTable, m_context.DeviceCount, m_report);
    QJsonArray outside;
    for (const SearchDiagnosis::OutsideSubnet &item : diagnosis.outsideSubnet) {
        const DeviceEntry &entry = m_context.DeviceTable[std::size_t(item.index)];
        outside.append(QJsonObject{{QStringLiteral("macAddress"), entry.macAddress.toString()},
                                   {QStringLiteral("ipAddress"), entry.ipAddress.toString()},
                                   {QStringLiteral("pcAddress"), item.pcAddress.toString()},
                                   {QStringLiteral("subnetMask"), item.subnetMask.toString()}});
    }
    QJsonArray shared;
    for (const SearchDiagnosis::SharedAddress &item : diagnosis.sharedAddresses) {
        QJsonArray macs;
        for (const int index : item.indexes)
            macs.append(m_context.DeviceTable[std::size_t(index)].macAddress.toString());
        shared.append(QJsonObject{{QStringLiteral("ipAddress"), item.address.toString()},
                                  {QStringLiteral("macAddresses"), macs}});
    }
    explain.insert(QStringLiteral("outsideSubnet"), outside);
    explain.insert(QStringLiteral("sharedAddresses"), shared);
    explain.insert(QStringLiteral("capReached"), m_report.capReached);
    QJsonArray firewall;
    for (const FirewallCheck::Finding &finding : m_firewall)
        firewall.append(firewallText(finding));
    explain.insert(QStringLiteral("firewall"), firewall);
    return explain;
}
