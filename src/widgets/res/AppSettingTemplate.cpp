/*
 * Describes the tool settings dialog as constant data: one header with caption, font, size and
 * window style, then one row per control. The whole template is built on the first call and handed
 * out by reference, so it can be read repeatedly at no cost. Row order carries meaning, because it
 * sets creation, z-order and tab order.
 */
#include "AppSettingTemplate.h"

// The reference stays valid until static destruction at program exit, so callers may keep it but
// cannot change the template.
const DialogTemplate &appSettingTemplate()
{
    using K = ControlKind;
    using S = ControlStyle;
    // Sizes are dialog units of the 9 point font named here: 300 by 248 is 300/4 = 75 average
    // character widths by 248/8 = 31 character heights, so another font rescales the whole dialog.
    // Rows without a style get ControlStyle::None. Focus moves in row order, not by position: the
    // send count edit is the last row, so it comes after the receive count and delay edits
    // although it sits above both. IDC_APPSET_CURRENT starts hidden, and its caption does not.
    static const DialogTemplate dialog{
        IDD_APP_SETTING,
        QStringLiteral("ツール設定"),
        FontSpec(QStringLiteral("BIZ UDPゴシック"), 9),
        300,
        248,
        DialogStyle::Caption,
        {
            {IDC_OK, K::PushButton, QStringLiteral("設定"), 101, 218, 50, 23, S::DefaultButton},
            {IDC_CANCEL, K::PushButton, QStringLiteral("キャンセル"), 166, 218, 50, 23},
            {IDC_APPSET_SEND_COUNT_CAPTION, K::Static, QStringLiteral("コマンドパケット送信回数"),
             31, 157, 83, 8},
            {IDC_APPSET_RECV_COUNT, K::Edit, QString(), 135, 174, 31, 14,
             S::Number | S::AlignRight},
            {IDC_APPSET_RECV_COUNT_CAPTION, K::Static, QStringLiteral("応答パケット受信回数"), 31,
             179, 83, 8},
            {IDC_APPSET_ADAPTERS, K::ComboBox, QString(), 21, 54, 257, 45},
            {IDC_APPSET_HOST_IP_CAPTION, K::Static, QStringLiteral("ホストIPアドレス"), 26, 82, 54,
             8, S::AlignCenter},
            {IDC_APPSET_HOST_IP, K::Edit, QString(), 83, 79, 65, 14, S::ReadOnly | S::AlignCenter},
            {IDC_APPSET_MAC_CAPTION, K::Static, QStringLiteral("MACアドレス"), 151, 82, 48, 8,
             S::AlignCenter},
            {IDC_APPSET_MAC, K::Edit, QString(), 202, 79, 78, 14, S::ReadOnly | S::AlignCenter},
            {IDC_APPSET_TYPE, K::Static, QStringLiteral("TYPE"), 26, 101, 188, 8},
            {IDC_APPSET_HOST_GROUP, K::GroupBox, QStringLiteral("ネットワークホストの選択"), 7, 12,
             286, 126},
            {IDC_APPSET_RESCAN, K::PushButton, QStringLiteral("再スキャン"), 225, 100, 50, 19},
            {IDC_APPSET_NOTE, K::Custom,
             QStringLiteral("ネットワークホストの変更は、次回の検索実行時に反映します。"), 20, 122,
             261, 8, S::None, QStringLiteral("CStaticEx")},
            {IDC_APPSET_DEFAULTS, K::PushButton, QStringLiteral("デフォルト値\nに戻す"), 225, 157,
             50, 27, S::MultiLine},
            {IDC_APPSET_SEND_COUNT_RANGE, K::Static, QStringLiteral("(5～xx)"), 173, 157, 40, 8},
            {IDC_APPSET_RECV_COUNT_RANGE, K::Static, QStringLiteral("(10～xxx)"), 173, 178, 40, 8},
            {IDC_APPSET_RECV_DELAY, K::Edit, QString(), 135, 195, 31, 14,
             S::Number | S::AlignRight},
            {IDC_APPSET_RECV_DELAY_CAPTION, K::Static,
             QStringLiteral("応答パケット受信ディレイ(ミリ秒)"), 31, 199, 95, 8},
            {IDC_APPSET_RECV_DELAY_RANGE, K::Static, QStringLiteral("(15～xxx)"), 173, 199, 40, 8},
            {IDC_APPSET_CURRENT_CAPTION, K::Custom, QStringLiteral("現在の選択："), 24, 30, 60, 16,
             S::None, QStringLiteral("CStaticEx")},
            {IDC_APPSET_CURRENT, K::Edit, QString(), 89, 28, 195, 19,
             S::ReadOnly | S::MultiLine | S::Hidden},
            {IDC_APPSET_SEND_COUNT, K::Edit, QString(), 135, 154, 31, 14,
             S::Number | S::AlignRight},
        }};
    return dialog;
}
