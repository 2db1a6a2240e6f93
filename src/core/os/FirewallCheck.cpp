/*
 * Judges an nftables ruleset in JSON form for one UDP port. checkNftables() first collects the
 * chains that have a hook, then has shapeOf() reduce each rule of the input and output chains to a
 * few flags, with holdsPort() comparing the ports. Rules that drop the port's datagrams become
 * findings at once. Chains with a dropping policy are judged last, since any of their rules may
 * have let the datagrams in.
 */
#include "FirewallCheck.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

namespace {

// The right side of a match is a number, a set or a range, and a set may hold numbers and ranges,
// hence the recursion. For port 5003, a set of 80 and the range 5000 to 5010 fails on 80 and
// matches on the range, whose ends both count. Anything else, such as a named set given as a
// string, does not match.
bool holdsPort(const QJsonValue &right, quint16 port)
{
    if (right.isDouble())
        return right.toInt() == port;
    const QJsonObject object = right.toObject();
    if (object.contains(QStringLiteral("set"))) {
        for (const QJsonValue &item : object.value(QStringLiteral("set")).toArray()) {
            if (holdsPort(item, port))
                return true;
        }
        return false;
    }
    if (object.contains(QStringLiteral("range"))) {
        const QJsonArray range = object.value(QStringLiteral("range")).toArray();
        return range.size() == 2 && range[0].toInt() <= port && port <= range[1].toInt();
    }
    return false;
}

// What one rule matches, as flags that add up over its expressions. A rule with no flag set
// matches every datagram.
struct RuleShape
{
    bool udp = false;           // matches UDP only
    bool otherProtocol = false; // matches something that is not UDP
    bool port = false;          // matches the port, as source or destination
    bool sourcePort = false;    // matches the port as source: the units' answers
    bool otherPort = false;     // matches ports, but not this one
    bool otherMatch = false;    // matches addresses, interfaces, states...
    // "accept", "drop" or "reject"; empty for a rule that has none of them, such as one that only
    // counts or jumps.
    QString verdict;
};

RuleShape shapeOf(const QJsonArray &expressions, quint16 port)
{
    RuleShape shape;
    for (const QJsonValue &value : expressions) {
        const QJsonObject expression = value.toObject();
        for (const char *verdict : {"accept", "drop", "reject"}) {
            // Tests for the key, not its value, because nftables writes a plain verdict with a
            // null value.
            if (expression.contains(QLatin1String(verdict)))
                shape.verdict = QLatin1String(verdict);
        }
        const QJsonObject match = expression.value(QStringLiteral("match")).toObject();
        // Counters, log statements and verdicts have no match object and do not narrow the rule.
        if (match.isEmpty())
            continue;
        const QString op = match.value(QStringLiteral("op")).toString();
        const QJsonObject left = match.value(QStringLiteral("left")).toObject();
        const QJsonValue right = match.value(QStringLiteral("right"));
        const QJsonObject payload = left.value(QStringLiteral("payload")).toObject();
        const QJsonObject meta = left.value(QStringLiteral("meta")).toObject();
        if (!payload.isEmpty() &&
            payload.value(QStringLiteral("protocol")) == QStringLiteral("udp")) {
            // Any other operator, such as "!=", cannot name the port here and ends up as
            // otherPort, even if the number is the same.
            const bool equal = op == QStringLiteral("==") || op == QStringLiteral("in");
            shape.udp = true;
            if (equal && holdsPort(right, port)) {
                shape.port = true;
                if (payload.value(QStringLiteral("field")) == QStringLiteral("sport"))
                    shape.sourcePort = true;
            } else {
                shape.otherPort = true;
            }
        } else if (meta.value(QStringLiteral("key")) == QStringLiteral("l4proto")) {
            // The protocol may come as a name or as its number, which is 17 for UDP.
            if (right.toString() == QStringLiteral("udp") || right.toInt() == 17)
                shape.udp = true;
            else
                shape.otherProtocol = true;
        } else if (!payload.isEmpty() &&
                   payload.value(QStringLiteral("protocol")).toString() != QStringLiteral("ip")) {
            shape.otherProtocol = true; // a TCP port, an ICMP type...
        } else {
            // Source and destination addresses in the ip header land here, as do interfaces and
            // connection states.
            shape.otherMatch = true;
        }
    }
    return shape;
}

} // namespace

std::vector<FirewallCheck::Finding> FirewallCheck::checkNftables(const QByteArray &json,
                                                                 quint16 port)
{
    std::vector<Finding> findings;
    // Input that cannot be parsed gives an empty array here, and so no findings.
    const QJsonArray items =
        QJsonDocument::fromJson(json).object().value(QStringLiteral("nftables")).toArray();
    struct Chain
    {
        QString hook;
        QString policy;
        bool lets = false; // a rule lets the port's datagrams in
    };
    // Keyed by family, table and chain name, as in "inet filter input", because the same chain
    // name can occur in several tables. The key also serves as the text of the findings.
    std::map<QString, Chain> chains;
    // A chain object holds its own name under "name", a rule object that of its chain under
    // "chain", so the caller says which to read.
    const auto chainKey = [](const QJsonObject &object, const char *nameKey) {
        return QStringLiteral("%1 %2 %3")
            .arg(object.value(QStringLiteral("family")).toString(),
                 object.value(QStringLiteral("table")).toString(),
                 object.value(QLatin1String(nameKey)).toString());
    };
    // A pass of its own, so that a rule finds its chain wherever the two stand in the list. A
    // chain without a hook is left out, and its rules are skipped below.
    for (const QJsonValue &item : items) {
        const QJsonObject chain = item.toObject().value(QStringLiteral("chain")).toObject();
        if (chain.isEmpty() || !chain.contains(QStringLiteral("hook")))
            continue;
        chains[chainKey(chain, "name")] = {chain.value(QStringLiteral("hook")).toString(),
                                           chain.value(QStringLiteral("policy")).toString()};
    }
    for (const QJsonValue &item : items) {
        const QJsonObject rule = item.toObject().value(QStringLiteral("rule")).toObject();
        if (rule.isEmpty())
            continue;
        const auto chain = chains.find(chainKey(rule, "chain"));
        // Only the chains the datagrams pass; rules in chains jumped to are not followed.
        if (chain == chains.end() || (chain->second.hook != QStringLiteral("input") &&
                                      chain->second.hook != QStringLiteral("output")))
            continue;
        const RuleShape shape = shapeOf(rule.value(QStringLiteral("expr")).toArray(), port);
        // Such a rule concerns other traffic or only part of this port's, so it counts neither as
        // a block nor as a way in.
        if (shape.otherProtocol || shape.otherMatch)
            continue;
        const QString where = QStringLiteral("%1, rule %2")
                                  .arg(chain->first)
                                  .arg(rule.value(QStringLiteral("handle")).toInt());
        // What lets the answers in: UDP from the port, or UDP whatever its port.
        if (shape.verdict == QStringLiteral("accept") && (shape.sourcePort || !shape.port) &&
            !shape.otherPort)
            chain->second.lets = true;
        if (shape.verdict != QStringLiteral("drop") && shape.verdict != QStringLiteral("reject"))
            continue;
        // "udp dport 5003 drop" gives RuleDropsPort. "udp drop" and a bare "drop" give
        // RuleDropsUdp, and "udp dport 80 drop" gives nothing.
        if (shape.port)
            findings.push_back({Finding::RuleDropsPort, where});
        else if (!shape.otherPort)
            findings.push_back({Finding::RuleDropsUdp, where});
    }
    // Runs after all rules, when lets is final. A chain without a policy has an empty one here and
    // is not reported.
    for (const auto &[name, chain] : chains) {
        if (chain.hook == QStringLiteral("input") && chain.policy == QStringLiteral("drop") &&
            !chain.lets)
            findings.push_back({Finding::InputPolicyDrop, name});
    }
    return findings;
}
