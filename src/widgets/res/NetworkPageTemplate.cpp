/*
 * Describes the network settings page: the device's own address, its operation mode with the
 * server address, and the DNS fields below. The Child style makes it a page inside another window,
 * without frame or caption. Like the dialogs, it is built on the first call and then shared as a
 * constant.
 */
#include "NetworkPageTemplate.h"

// Returns layout only; no row holds a setting's value, so the edits and address fields start
// empty.
const DialogTemplate &networkPageTemplate()
{
    using K = ControlKind;
    using S = ControlStyle;
    // Label and field pairs follow a fixed grid: labels start at x 22, fields at x 118, and a
    // label sits 3 units below the top of its field, as in 37 against 34. Rows within a block are
    // 18 units apart (34, 52, 70, 88). Mixed mode, UDP mode and the remote peer pair start both
    // hidden and disabled, so showing them is not enough to make them usable; the DNS check box is
    // only hidden. The && in a button text shows as a single ampersand. Number limits typing to
    // digits and says nothing about the range of a port.
    static const DialogTemplate page{
        IDD_NETWORK_PAGE,
        {},
        {QStringLiteral("MS UI Gothic"), 9},
        276,
        281,
        DialogStyle::Child,
        {
            {IDC_NET_ADDRESS_GROUP, K::GroupBox, QStringLiteral("IP アドレス"), 7, 4, 262, 108},
            {IDC_NET_MANUAL, K::RadioButton, QStringLiteral("手動設定"), 22, 18, 60, 10},
            {IDC_NET_DHCP, K::RadioButton, QStringLiteral("DHCP"), 92, 18, 60, 10},
            {IDC_NET_LOCAL_IP_LABEL, K::Static, QStringLiteral("ローカル IP アドレス"), 22, 37, 88,
             9},
            {IDC_NET_LOCAL_IP, K::IpAddress, {}, 118, 34, 100, 14},
            {IDC_NET_SUBNET_MASK_LABEL, K::Static, QStringLiteral("サブネットマスク"), 22, 55, 88,
             9},
            {IDC_NET_SUBNET_MASK, K::IpAddress, {}, 118, 52, 100, 14},
            {IDC_NET_GATEWAY_LABEL, K::Static, QStringLiteral("デフォルト ゲートウェイ"), 22, 73,
             88, 9},
            {IDC_NET_GATEWAY, K::IpAddress, {}, 118, 70, 100, 14},
            {IDC_NET_LOCAL_PORT_LABEL, K::Static, QStringLiteral("ポート番号"), 22, 91, 88, 9},
            {IDC_NET_LOCAL_PORT, K::Edit, {}, 118, 88, 44, 14, S::Number | S::AlignCenter},
            {IDC_NET_MODE_GROUP, K::GroupBox, QStringLiteral("オペレーション モード"), 7, 117, 262,
             104},
            {IDC_NET_TCP_SERVER, K::RadioButton, QStringLiteral("TCP Server"), 22, 131, 60, 10},
            {IDC_NET_TCP_CLIENT, K::RadioButton, QStringLiteral("TCP Client"), 92, 131, 60, 10},
            {IDC_NET_MIXED, K::RadioButton, QStringLiteral("Mixed (Sever && Client)"), 162, 131,
             100, 10, S::Hidden | S::Disabled},
            {IDC_NET_SERVER_IP_LABEL, K::Static, QStringLiteral("サーバー IPアドレス"), 22, 150, 88,
             9},
            {IDC_NET_SERVER_IP, K::IpAddress, {}, 118, 147, 100, 14},
            {IDC_NET_SERVER_PORT_LABEL, K::Static, QStringLiteral("ポート番号"), 22, 168, 88, 9},
            {IDC_NET_SERVER_PORT, K::Edit, {}, 118, 165, 44, 14, S::Number | S::AlignCenter},
            {IDC_NET_UDP_MODE, K::CheckBox, QStringLiteral("UDPモード"), 22, 186, 80, 10,
             S::Hidden | S::Disabled},
            {IDC_NET_REMOTE_PEER_LABEL, K::Static, QStringLiteral("Remote Peer IPアドレス"), 22,
             204, 92, 9, S::Hidden | S::Disabled},
            {IDC_NET_REMOTE_PEER_IP, K::IpAddress, {}, 118, 201, 100, 14, S::Hidden | S::Disabled},
            {IDC_NET_DNS_CONNECT, K::CheckBox, QStringLiteral("DNSによるサーバーへの接続"), 14, 227,
             140, 10, S::Hidden},
            {IDC_NET_DNS_SERVER_LABEL, K::Static, QStringLiteral("DNSサーバー IPアドレス"), 22, 245,
             92, 9},
            {IDC_NET_DNS_SERVER, K::IpAddress, {}, 118, 242, 100, 14},
            {IDC_NET_DOMAIN_NAME_LABEL, K::Static, QStringLiteral("ドメイン名（32文字まで）"), 22,
             263, 92, 9},
            {IDC_NET_DOMAIN_NAME, K::Edit, {}, 118, 260, 150, 14},
        }};
    return page;
}
