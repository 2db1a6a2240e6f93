#include "SearchTargets.h"

#include <QRegularExpression>

#include <algorithm>
#include <unordered_set>

namespace {

bool isMulticast(quint32 value)
{
    return (value >> 28) == 0xE;
}

bool isReserved(quint32 value)
{
    const quint32 top = value >> 24;
    return top == 0 || top == 127 || (value >> 28) == 0xF;
}

std::optional<SearchTargets::Problem::Kind> problemOf(const Ipv4Network &network)
{
    using Kind = SearchTargets::Problem::Kind;
    const quint32 first = network.first().toUInt32();
    const quint32 last = network.last().toUInt32();
    if (network.prefixLength() == 32 && first == 0xFFFFFFFFu)
        return Kind::Broadcast;
    if (isMulticast(first) || isMulticast(last))
        return Kind::Multicast;
    if (isReserved(first) || isReserved(last))
        return Kind::Reserved;
    if (network.prefixLength() < SearchTargets::ShortestPrefix)
        return Kind::RangeTooLarge;
    return std::nullopt;
}

// A range's own network and broadcast addresses belong to no host; /31 and /32 have none.
bool isHostOf(const Ipv4Network &network, Ipv4Address address)
{
    return network.prefixLength() >= 31 ||
           (address != network.first() && address != network.last());
}

} // namespace

SearchTargets SearchTargets::parse(const QString &text, QList<Problem> *problems)
{
    SearchTargets targets;
    quint64 total = 0;
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (QString line : text.split(QLatin1Char('\n'))) {
        const qsizetype comment = line.indexOf(QLatin1Char('#'));
        if (comment >= 0)
            line.truncate(comment);
        for (const QString &entry : line.split(separators, Qt::SkipEmptyParts)) {
            const auto network = Ipv4Network::parse(entry);
            std::optional<Problem::Kind> kind =
                network ? problemOf(*network) : std::optional(Problem::NotAnAddress);
            if (!kind && std::find(targets.m_entries.begin(), targets.m_entries.end(), *network) !=
                             targets.m_entries.end())
                continue;
            if (!kind && total + network->size() > quint64(MostAddresses))
                kind = Problem::TooManyAddresses;
            if (kind) {
                if (problems)
                    problems->append({*kind, entry});
                continue;
            }
            total += network->size();
            targets.m_entries.push_back(*network);
        }
    }
    return targets;
}

void SearchTargets::dropPcAddresses(const HostAddrTable &hosts, QList<Problem> *problems)
{
    const auto isPc = [&hosts](const Ipv4Network &network) {
        return network.prefixLength() == 32 &&
               std::any_of(hosts.begin(), hosts.end(),
                           [&](const HostAddrRow &row) { return row.address == network.first(); });
    };
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (isPc(*it)) {
            if (problems)
                problems->append({Problem::PcAddress, it->toString()});
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

bool SearchTargets::isSingleAddress(Ipv4Address address) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [address](const Ipv4Network &network) {
        return network.prefixLength() == 32 && network.first() == address;
    });
}

std::vector<Ipv4Address> SearchTargets::addresses(const std::vector<Ipv4Address> &preferred,
                                                  const HostAddrTable &hosts) const
{
    std::unordered_set<quint32> taken;
    for (const HostAddrRow &row : hosts)
        taken.insert(row.address.toUInt32());
    std::vector<Ipv4Address> result;
    const auto add = [&](Ipv4Address address) {
        if (taken.insert(address.toUInt32()).second)
            result.push_back(address);
    };
    const auto hostOfAnEntry = [this](Ipv4Address address) {
        return std::any_of(m_entries.begin(), m_entries.end(), [address](const Ipv4Network &n) {
            return n.contains(address) && isHostOf(n, address);
        });
    };
    for (const Ipv4Address address : preferred) {
        if (hostOfAnEntry(address))
            add(address);
    }
    for (const Ipv4Network &network : m_entries) {
        for (quint64 i = 0; i < network.size(); ++i) {
            const Ipv4Address address(network.first().toUInt32() + quint32(i));
            if (isHostOf(network, address))
                add(address);
        }
    }
    return result;
}

QString SearchTargets::toText() const
{
    QStringList parts;
    for (const Ipv4Network &network : m_entries)
        parts << network.toString();
    return parts.join(QStringLiteral(", "));
}
