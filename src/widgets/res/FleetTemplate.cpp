/*
 * Lays out a window with a filter row, a table, a group of operations, a text area and a bottom
 * row of buttons. The whole layout is one constant object, created on the first call and returned
 * by reference from then on.
 */
#include "FleetTemplate.h"

const DialogTemplate &fleetTemplate()
{
    using K = ControlKind;
    using S = ControlStyle;
    // ControlKind has no spin box, so the two number fields are Custom controls created by this
    // class name. The template gives them only a place and a size; their ranges and values have to
    // be set on the widgets.
    static const QString spinBox = QStringLiteral("QSpinBox");
    // The layout keeps a margin of 7 units left and right: the table runs from 7 to 7 + 506 = 513
    // in a width of 520, and the last bottom button also ends at 463 + 50 = 513. The group box
    // does not own the controls drawn inside it, so moving it means moving the buttons and number
    // fields too. Each letter after & is used once in this dialog; a new control needs a free one.
    // The apply button starts disabled, so code has to enable it before it can be pressed.
    static const DialogTemplate dialog{
        IDD_FLEET,
        QStringLiteral("複数台の操作"),
        FontSpec(QStringLiteral("BIZ UDPゴシック"), 9),
        520,
        338,
        DialogStyle::Caption | DialogStyle::SystemMenu,
        {
            {IDC_FLEET_FILTER_CAPTION, K::Static, QStringLiteral("絞り込み(&F)："), 7, 10, 48, 8},
            {IDC_FLEET_FILTER, K::Edit, QString(), 57, 7, 125, 14},
            {IDC_FLEET_SELECT_ALL, K::PushButton, QStringLiteral("全て選択(&A)"), 190, 6, 58, 16},
            {IDC_FLEET_SELECT_NONE, K::PushButton, QStringLiteral("選択解除(&N)"), 252, 6, 58, 16},
            {IDC_FLEET_COPY, K::PushButton, QStringLiteral("コピー(&C)"), 330, 6, 52, 16},
            {IDC_FLEET_EXPORT, K::PushButton, QStringLiteral("CSV保存(&V)..."), 386, 6, 64, 16},
            {IDC_FLEET_SEARCH, K::PushButton, QStringLiteral("再検索(&R)"), 456, 6, 57, 16},
            {IDC_FLEET_LIST_CAPTION, K::Static, QStringLiteral("検索で見つかったNQ48(&L)："), 7, 27,
             160, 8},
            {IDC_FLEET_LIST, K::ListView, QString(), 7, 37, 506, 140, S::Border},
            {IDC_FLEET_CHOSEN, K::Static, QString(), 7, 180, 300, 8},
            {IDC_FLEET_OPERATIONS, K::GroupBox, QStringLiteral("選択したNQ48の操作"), 7, 191, 506,
             49},
            {IDC_FLEET_TEMPLATE, K::PushButton, QStringLiteral("テンプレート適用(&T)..."), 14, 203,
             84, 16},
            {IDC_FLEET_ADDRESSES, K::PushButton, QStringLiteral("アドレス割り当て(&D)..."), 102,
             203, 84, 16},
            {IDC_FLEET_FIRMWARE, K::PushButton, QStringLiteral("ファーム更新(&W)..."), 190, 203, 74,
             16},
            {IDC_FLEET_BACKUP, K::PushButton, QStringLiteral("バックアップ(&B)..."), 268, 203, 74,
             16},
            {IDC_FLEET_RESET, K::PushButton, QStringLiteral("初期化(&I)..."), 346, 203, 60, 16},
            {IDC_FLEET_REPLACE, K::PushButton, QStringLiteral("置き換え(&P)..."), 410, 203, 64, 16},
            {IDC_FLEET_MAX_FAILURES_CAPTION, K::Static, QStringLiteral("失敗の上限(&M)："), 14, 225,
             62, 8},
            {IDC_FLEET_MAX_FAILURES, K::Custom, QString(), 78, 222, 36, 14, S::None, spinBox},
            {IDC_FLEET_PARALLEL_CAPTION, K::Static, QStringLiteral("同時に処理する台数(&X)："), 130,
             225, 90, 8},
            {IDC_FLEET_PARALLEL, K::Custom, QString(), 222, 222, 36, 14, S::None, spinBox},
            {IDC_FLEET_TEXT_CAPTION, K::Static, QStringLiteral("プレビューと結果(&O)："), 7, 245,
             160, 8},
            {IDC_FLEET_TEXT, K::Edit, QString(), 7, 255, 506, 52, S::ReadOnly | S::MultiLine},
            {IDC_FLEET_APPLY, K::PushButton, QStringLiteral("適用(&E)"), 338, 314, 55, 18,
             S::Disabled},
            {IDC_FLEET_COPY_TEXT, K::PushButton, QStringLiteral("結果をコピー(&Y)"), 397, 314, 62,
             18},
            {IDC_CANCEL, K::PushButton, QStringLiteral("閉じる"), 463, 314, 50, 18},
        }};
    return dialog;
}
