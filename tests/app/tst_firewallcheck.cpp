/*
 * Feeds hand-built nftables rulesets to FirewallCheck::checkNftables() for port 5003 and compares
 * the kinds of finding with the expected ones. ruleset() wraps rule expressions into JSON with one
 * table and one chain, while udpPort() and the constants supply the expressions. The rows of
 * nftables_data() pair such a text with a list of kinds, and nftables() runs once per row.
 */
#include "core/os/FirewallCheck.h"

#include <QtTest>

using Finding = FirewallCheck::Finding;
Q_DECLARE_METATYPE(Finding::Kind)

namespace {

// A ruleset in nft's JSON form: one filter chain of the hook with the policy, and rules,
// each a list of expressions.
QByteArray ruleset(const char *hook, const char *policy, const QList<QByteArray> &rules)
{
    QByteArray json = R"({"nftables":[{"metainfo":{"json_schema_version":1}},)"
                      R"({"table":{"family":"inet","name":"filter","handle":1}},)"
                      R"({"chain":{"family":"inet","table":"filter","name":"c","handle":1,)"
                      R"("type":"filter","hook":")" +
                      QByteArray(hook) + R"(","prio":0,"policy":")" + policy + R"("}})";
    // The table and the chain both carry handle 1, so the rules count from 2: two rules get
    // handles 2 and 3.
    int handle = 2;
    for (const QByteArray &expressions : rules) {
        json += R"(,{"rule":{"family":"inet","table":"filter","chain":"c","handle":)" +
                QByteArray::number(handle++) + R"(,"expr":)" + expressions + "}}";
    }
    return json + "]}";
}

// right is pasted in as raw JSON, so a plain number, a set or a range all fit. The verdict becomes
// a key with a null value: "drop" ends the rule with {"drop":null}.
QByteArray udpPort(const char *field, const QByteArray &right, const char *verdict)
{
    return R"([{"match":{"op":"==","left":{"payload":{"protocol":"udp","field":")" +
           QByteArray(field) + R"("}},"right":)" + right + R"(}},{")" + verdict + R"(":null}])";
}

const QByteArray Established =
    R"([{"match":{"op":"in","left":{"ct":{"key":"state"}},"right":"established"}},{"accept":null}])";
const QByteArray UdpAll =
    R"([{"match":{"op":"==","left":{"meta":{"key":"l4proto"}},"right":"udp"}},{"drop":null}])";
const QByteArray Ssh =
    R"([{"match":{"op":"==","left":{"payload":{"protocol":"tcp","field":"dport"}},"right":22}},{"drop":null}])";
const QByteArray ToOneHost =
    R"([{"match":{"op":"==","left":{"payload":{"protocol":"ip","field":"daddr"}},"right":"10.0.0.1"}},{"drop":null}])";

} // namespace

// Which nftables rules would stop the units' datagrams.
class TestFirewallCheck : public QObject
{
    Q_OBJECT

private slots:
    void nftables_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QList<int>>("kinds");
        // The kinds are kept as plain ints, so that the expected and the found lists have the same
        // type and QCOMPARE can compare them whole.
        const auto kinds = [](std::initializer_list<Finding::Kind> list) {
            QList<int> result;
            for (const Finding::Kind kind : list)
                result << int(kind);
            return result;
        };
        QTest::newRow("no rules") << ruleset("input", "accept", {}) << kinds({});
        QTest::newRow("drops the requests")
            << ruleset("output", "accept", {udpPort("dport", "5003", "drop")})
            << kinds({Finding::RuleDropsPort});
        // 5003 is not named here but lies within 5000 to 5010, one member of the set; the reject
        // verdict counts like a drop.
        QTest::newRow("rejects a port range with it")
            << ruleset("output", "accept",
                       {udpPort("dport", R"({"set":[53,{"range":[5000,5010]}]})", "reject")})
            << kinds({Finding::RuleDropsPort});
        QTest::newRow("a range without it")
            << ruleset("output", "accept", {udpPort("dport", R"({"range":[6000,6010]})", "drop")})
            << kinds({});
        // The answers come from the units' port, so on the input hook it is the source port that
        // matters.
        QTest::newRow("drops the answers")
            << ruleset("input", "accept", {udpPort("sport", "5003", "drop")})
            << kinds({Finding::RuleDropsPort});
        QTest::newRow("drops every UDP datagram")
            << ruleset("input", "accept", {UdpAll}) << kinds({Finding::RuleDropsUdp});
        QTest::newRow("drops TCP only") << ruleset("input", "accept", {Ssh}) << kinds({});
        QTest::newRow("drops one host only")
            << ruleset("output", "accept", {ToOneHost}) << kinds({});
        // Connection tracking does not match an answer to a broadcast.
        QTest::newRow("policy drop, established only")
            << ruleset("input", "drop", {Established}) << kinds({Finding::InputPolicyDrop});
        // This rule accepts datagrams sent to port 5003. An answer carries 5003 as its source
        // port, does not match and still falls to the drop policy.
        QTest::newRow("policy drop, the reports' port only")
            << ruleset("input", "drop", {udpPort("dport", "5003", "accept")})
            << kinds({Finding::InputPolicyDrop});
        QTest::newRow("policy drop, the answers let in")
            << ruleset("input", "drop", {udpPort("sport", "5003", "accept")}) << kinds({});
        QTest::newRow("a chain of another hook")
            << ruleset("forward", "drop", {udpPort("dport", "5003", "drop")}) << kinds({});
        // Text that does not parse must give an empty list, the same result as a ruleset without
        // obstacles.
        QTest::newRow("not JSON") << QByteArray("table inet filter {") << kinds({});
    }
    void nftables()
    {
        QFETCH(QByteArray, json);
        QFETCH(QList<int>, kinds);
        QList<int> found;
        for (const Finding &finding : FirewallCheck::checkNftables(json, 5003)) {
            found << int(finding.kind);
            QVERIFY(finding.where.startsWith(QStringLiteral("inet filter c")));
        }
        // The whole lists are compared, so an extra, missing or reordered finding fails the row.
        QCOMPARE(found, kinds);
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestFirewallCheck)
#include "tst_firewallcheck.moc"
