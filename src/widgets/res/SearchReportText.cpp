/*
 * Turns the record of a search into the lines of text a user reads. The public function walks the
 * report in a fixed order: PC addresses, unicast targets, what SearchDiagnosis draws from the
 * device table, the device limit and the firewall. The helpers in the unnamed namespace phrase one
 * part each and return it without adding it to the list. The device table in the context must be
 * the one the report belongs to, since units are named by their position in it.
 */
#include "SearchReportText.h"

#include "StringTable.h"

#include "core/net/Ipv4Network.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/SearchDiagnosis.h"
#include "core/protocol/SearchReport.h"
#include "core/settings/ToolSettings.h"

#include <QCoreApplication>

namespace {

QString hostText(Ipv4Address address, Ipv4Address mask)
{
    const auto prefix = Ipv4Network::prefixOf(mask);
    return prefix && mask != Ipv4Address()
               ? QStringLiteral("%1/%2").arg(address.toString()).arg(*prefix)
               : address.toString();
}

QString dropsText(const SearchReport::Drops &drops)
{
    // The names are merely marked for lupdate here and translated in the loop, so they must stay
    // plain literals.
    const std::pair<int, const char *> counts[] = {
        {drops.duplicate, QT_TRANSLATE_NOOP("SearchReportText", "同じユニットの重複")},
        {drops.tooShort, QT_TRANSLATE_NOOP("SearchReportText", "短すぎる応答")},
        {drops.untagged, QT_TRANSLATE_NOOP("SearchReportText", "IAMIタグのない受信")},
        {drops.unreadable, QT_TRANSLATE_NOOP("SearchReportText", "読めない・長すぎる受信")},
        {drops.wrongType, QT_TRANSLATE_NOOP("SearchReportText", "別の機種")},
        {drops.otherMac, QT_TRANSLATE_NOOP("SearchReportText", "指定のMACアドレス以外")},
        {drops.overCap, QT_TRANSLATE_NOOP("SearchReportText", "上限を超えた分")},
    };
    QStringList parts;
    for (const auto &[count, name] : counts) {
        if (count > 0)
            // A reason and its count.
            parts << QCoreApplication::translate("SearchReportText", "%1 %2")
                         .arg(QCoreApplication::translate("SearchReportText", name))
                         .arg(count);
    }
    return parts.isEmpty() ? QString()
                           : QCoreApplication::translate("SearchReportText", "　除外：") +
                                 parts.join(QCoreApplication::translate("SearchReportText", "、"));
}

// Shared by the broadcast and unicast lines, which put their own words in front.
QString exchangeText(const SearchReport::Exchange &exchange)
{
    return QCoreApplication::translate("SearchReportText", "送信 %1回、受信 %2、一覧に追加 %3台")
        .arg(exchange.sent)
        .arg(exchange.received)
        .arg(exchange.listed);
}

// Gives one message per finding. The switch has no default, so compilers that check enum switches
// can point out a kind added later; until it is handled, it would show as an empty line.
QString firewallText(const FirewallCheck::Finding &finding)
{
    switch (finding.kind) {
    // Both values go into one arg() call, so a percent sign inside the first is not taken for the
    // marker of the second. The note on administrator rights is added for nftables alone.
    case FirewallCheck::Finding::Unreadable:
        return QCoreApplication::translate("SearchReportText",
                                           "ファイアウォール：%1 の規則を読めませんでした%2。"
                                           "UDPポート5003が遮断されていないか確認してください。")
            .arg(finding.where,
                 finding.where == QLatin1String("nftables")
                     ? QCoreApplication::translate("SearchReportText", "（管理者の権限が必要です）")
                     : QString());
    case FirewallCheck::Finding::RuleDropsPort:
        return QCoreApplication::translate("SearchReportText",
                                           "ファイアウォール：%1 がUDPポート5003を遮断します。")
            .arg(finding.where);
    case FirewallCheck::Finding::RuleDropsUdp:
        return QCoreApplication::translate(
                   "SearchReportText",
                   "ファイアウォール：%1 がUDPポート5003を含むUDPを遮断します。")
            .arg(finding.where);
    case FirewallCheck::Finding::ProgramNotAllowed:
        return QCoreApplication::translate(
                   "SearchReportText",
                   "ファイアウォール：%1 が有効で、このプログラムの受信を許可する規則が"
                   "ありません。検索の応答が遮断される可能性があります（インストーラーの"
                   "ファイアウォールのオプションで規則を追加できます）。")
            .arg(finding.where);
    case FirewallCheck::Finding::Allows:
        return QCoreApplication::translate("SearchReportText",
                                           "ファイアウォール：%1 は応答の受信を許可しています。")
            .arg(finding.where);
    case FirewallCheck::Finding::InputPolicyDrop:
        return QCoreApplication::translate(
                   "SearchReportText",
                   "ファイアウォール：%1 は許可されていない受信を遮断し、UDPポート5003からの"
                   "受信を許可する規則がありません。ブロードキャスト検索の応答は遮断されます。")
            .arg(finding.where);
    }
    return QString();
}

} // namespace

QStringList SearchReportText::lines(const SearchReport &report, const ExchangeContext &context,
                                    const std::vector<FirewallCheck::Finding> &firewall)
{
    QStringList lines;
    if (report.hosts.empty())
        lines << QCoreApplication::translate("SearchReportText",
                                             "このPCには検索に使えるIPv4アドレスがありません。");
    for (const SearchReport::Host &host : report.hosts) {
        const QString pc = hostText(host.address, host.subnetMask);
        // A passed-over address gets its reason and nothing more: continue moves on to the next
        // host, while break leaves just the switch and reaches the exchange below.
        switch (host.passedOver) {
        case SearchReport::PassedOver::Loopback:
            lines << QCoreApplication::translate("SearchReportText",
                                                 "PCアドレス %1：検索しません（ループバック）")
                         .arg(pc);
            continue;
        case SearchReport::PassedOver::Disconnected:
            lines << QCoreApplication::translate(
                         "SearchReportText",
                         "PCアドレス %1：検索しません（切断状態か、使用できないアドレス）")
                         .arg(pc);
            continue;
        case SearchReport::PassedOver::NotChosen:
            lines << QCoreApplication::translate(
                         "SearchReportText",
                         "PCアドレス %1：検索しません（ツール設定で選択したネットワーク"
                         "ホストではありません）")
                         .arg(pc);
            continue;
        case SearchReport::PassedOver::No:
            break;
        }
        // Nothing was sent from this address although it was not passed over, so the line says the
        // search ended first instead of showing zero counts.
        if (host.exchange.sent == 0) {
            lines << QCoreApplication::translate(
                         "SearchReportText",
                         "PCアドレス %1：その前に検索が終了したため、検索していません")
                         .arg(pc);
            continue;
        }
        lines << QCoreApplication::translate("SearchReportText",
                                             "PCアドレス %1：ブロードキャストで%2")
                     .arg(pc, exchangeText(host.exchange));
        if (const QString drops = dropsText(host.exchange.drops); !drops.isEmpty())
            lines << drops;
    }
    // The targets share one exchange record, so send failures and silent addresses get lines of
    // their own, added when there are any.
    if (report.hadTargets) {
        lines << QCoreApplication::translate("SearchReportText",
                                             "検索対象（%1個のアドレス）：ユニキャストで%2")
                     .arg(report.targetAddresses)
                     .arg(exchangeText(report.targets));
        if (const QString drops = dropsText(report.targets.drops); !drops.isEmpty())
            lines << drops;
        if (report.targetSendFailures > 0)
            lines << QCoreApplication::translate("SearchReportText",
                                                 "　経路がないため送信できなかったアドレス：%1個")
                         .arg(report.targetSendFailures);
        QStringList silent;
        for (const Ipv4Address address : report.silentTargets)
            silent << address.toString();
        if (!silent.isEmpty())
            lines << QCoreApplication::translate("SearchReportText", "　応答のなかった検索対象：") +
                         silent.join(QCoreApplication::translate("SearchReportText", "、"));
    }

    // The diagnosis gives indexes into the device table, counted from 0, while the user sees units
    // from No.1; hence the + 1 in the texts below.
    const SearchDiagnosis diagnosis =
        SearchDiagnosis::of(context.DeviceTable, context.DeviceCount, report);
    for (const SearchDiagnosis::OutsideSubnet &outside : diagnosis.outsideSubnet) {
        const DeviceEntry &entry = context.DeviceTable[std::size_t(outside.index)];
        // A mask without a prefix length falls back to /32, a subnet of the PC address alone.
        const Ipv4Network subnet(outside.pcAddress,
                                 Ipv4Network::prefixOf(outside.subnetMask).value_or(32));
        // The first arg() replaces both occurrences of %1; the second fills %2 to %5 in one pass,
        // so the order of its four values matters.
        lines << QCoreApplication::translate(
                     "SearchReportText",
                     "No.%1（MACアドレス %2）のIPアドレス %3 は、見つけたPCアドレス "
                     "%4 のサブネット %5 の外にあります。IPアドレス宛ての送信は届かない"
                     "ため、No.%1 を選択し、ネットワーク設定で %5 内のIPアドレスを設定"
                     "してください（設定はブロードキャストでも送られます）。")
                     .arg(outside.index + 1)
                     .arg(entry.macAddress.toString(), entry.ipAddress.toString(),
                          outside.pcAddress.toString(), subnet.toString());
    }
    for (const SearchDiagnosis::SharedAddress &shared : diagnosis.sharedAddresses) {
        QStringList units;
        for (const int index : shared.indexes)
            units << QCoreApplication::translate("SearchReportText", "No.%1（%2）")
                         .arg(index + 1)
                         .arg(context.DeviceTable[std::size_t(index)].macAddress.toString());
        lines << QCoreApplication::translate("SearchReportText",
                                             "IPアドレス %1 を複数のユニットが使っています：%2")
                     .arg(shared.address.toString(),
                          units.join(QCoreApplication::translate("SearchReportText", "、")));
    }
    // The stored text has two lines, the limit reached and the advice to raise it. The section()
    // call keeps the first, so the second value is formatted and then cut off with its line. A
    // translation needs its line break at the same place.
    if (report.capReached)
        lines << StringTable::format(IDS_SEARCH_CAP_REACHED,
                                     {context.DeviceCount, SettingKey::MaxDevices.editable.maximum})
                     .section(QLatin1Char('\n'), 0, 0);
    // Findings that allow the replies are listed too, not just the obstacles.
    for (const FirewallCheck::Finding &finding : firewall)
        lines << firewallText(finding);
    return lines;
}
