/*
 * Describes the options page: timer intervals, the search password and a connection password
 * block. It is a Child page like the network page, but uses another font size, so equal dialog
 * units give different pixel sizes on the two pages. The template is built once and shared as a
 * constant.
 */
#include "OptionPageTemplate.h"

const DialogTemplate &optionPageTemplate()
{
    using K = ControlKind;
    using S = ControlStyle;
    // Needed only while the template is built. The rows hold their own copies, so the shared
    // template does not depend on this local.
    const QString staticEx = QStringLiteral("CStaticEx");
    // The five rows of the connection password block, from its group box to its show-characters
    // check box, all start hidden and have to be shown together. The ranges and the limit of 8
    // characters are label text; a row has no field for a limit. The keep-alive explanation is 16
    // units high against 8 for the other one, which leaves room for a second line. Both
    // explanations also exist in the string table (IDS_DISCONNECT_EXPLANATION,
    // IDS_KEEPALIVE_EXPLANATION) and should keep the same wording.
    static const DialogTemplate page{
        IDD_OPTION_PAGE,
        {},
        {QStringLiteral("MS Shell Dlg"), 8},
        295,
        230,
        DialogStyle::Child,
        {
            {IDC_OPT_TIMER_GROUP, K::GroupBox, QStringLiteral("タイマー間隔"), 7, 4, 281, 100},
            {IDC_OPT_DISCONNECT_LABEL, K::Static, QStringLiteral("切断までの時間"), 20, 21, 76, 8},
            {IDC_OPT_DISCONNECT_TIME, K::Edit, {}, 100, 18, 50, 14, S::Number | S::AlignCenter},
            {IDC_OPT_DISCONNECT_HINT, K::Custom, QStringLiteral("（0～65535秒）"), 158, 21, 100, 8,
             S::None, staticEx},
            {IDC_OPT_DISCONNECT_EXPLANATION, K::Custom,
             QStringLiteral("指定の時間データ転送がなければ接続が切断されます。"), 20, 37, 262, 8,
             S::None, staticEx},
            {IDC_OPT_KEEPALIVE_LABEL, K::Static, QStringLiteral("keep-alive 送信間隔"), 20, 58, 76,
             8},
            {IDC_OPT_KEEPALIVE_INTERVAL, K::Edit, {}, 100, 55, 50, 14, S::Number | S::AlignCenter},
            {IDC_OPT_KEEPALIVE_HINT, K::Custom, QStringLiteral("（0～65535秒）"), 158, 58, 100, 8,
             S::None, staticEx},
            {IDC_OPT_KEEPALIVE_EXPLANATION, K::Custom,
             QStringLiteral(
                 "指定の時間データ転送がなければ \"keep -alive\"パケットが送信されます。"),
             20, 74, 262, 16, S::None, staticEx},
            {IDC_OPT_SEARCH_PASSWORD_GROUP, K::GroupBox, QStringLiteral("検索パスワード"), 7, 110,
             281, 42},
            {IDC_OPT_SEARCH_PASSWORD_LABEL, K::Static, QStringLiteral("パスワード （8文字まで）"),
             20, 128, 90, 8},
            {IDC_OPT_SEARCH_PASSWORD, K::Edit, {}, 115, 125, 80, 14, S::Password | S::AlignCenter},
            {IDC_OPT_SHOW_SEARCH_PASSWORD, K::CheckBox, QStringLiteral("文字表示"), 205, 127, 60,
             10},
            {IDC_OPT_CONNECT_PASSWORD_GROUP, K::GroupBox,
             QStringLiteral("接続時パスワード（TCP Serverモード のみ）"), 7, 160, 281, 62,
             S::Hidden},
            {IDC_OPT_CONNECT_PASSWORD_ENABLED, K::CheckBox, QStringLiteral("パスワード有効"), 20,
             176, 100, 10, S::Hidden},
            {IDC_OPT_CONNECT_PASSWORD_LABEL, K::Static, QStringLiteral("パスワード （8文字まで）"),
             20, 198, 90, 8, S::Hidden},
            {IDC_OPT_CONNECT_PASSWORD,
             K::Edit,
             {},
             115,
             195,
             80,
             14,
             S::Password | S::AlignCenter | S::Hidden},
            {IDC_OPT_SHOW_CONNECT_PASSWORD, K::CheckBox, QStringLiteral("文字表示"), 205, 197, 60,
             10, S::Hidden},
        }};
    return page;
}
