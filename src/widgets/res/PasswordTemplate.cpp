/*
 * Lays out the pop-up that asks for the search password: the edit with its show, save and delete
 * controls, then the choices that narrow the search to one device or one MAC address. The table is
 * a static built on the first call and handed out by const reference.
 */
#include "PasswordTemplate.h"

// Control ids are unique within a dialog, not across dialogs: 1023 is the show check box here and
// the selected-number text in the main window. The trailing space in the one-device label belongs
// to the translation key, and removing it would cut the label off from its translations.
const DialogTemplate &passwordTemplate()
{
    using K = ControlKind;
    using S = ControlStyle;
    // A frameless pop-up above other windows; the dialog draws its own thin frame.
    static const DialogTemplate dialog{
        IDD_PASSWORD,
        QString(),
        FontSpec(QStringLiteral("BIZ UDゴシック"), 10),
        237,
        165,
        DialogStyle::StayOnTop,
        {
            {IDC_OK, K::PushButton,
             QStringLiteral(QT_TRANSLATE_NOOP("PasswordTemplate", "検索実行")), 39, 135, 68, 23,
             S::DefaultButton},
            {IDC_CANCEL, K::PushButton,
             QStringLiteral(QT_TRANSLATE_NOOP("PasswordTemplate", "キャンセル")), 130, 135, 68, 23},
            {IDC_PWD_EDIT, K::Edit, QString(), 56, 32, 83, 15, S::Password | S::AlignCenter},
            {IDC_PWD_CAPTION, K::Custom,
             QStringLiteral(QT_TRANSLATE_NOOP("PasswordTemplate", "検索パスワード （8文字まで）")),
             10, 14, 182, 10, S::None, QStringLiteral("CStaticEx")},
            {IDC_PWD_SHOW, K::CheckBox,
             QStringLiteral(QT_TRANSLATE_NOOP("PasswordTemplate", "文字表示")), 149, 33, 46, 12},
            {IDC_PWD_SAVE, K::CheckBox,
             QStringLiteral(QT_TRANSLATE_NOOP("PasswordTemplate", "パスワードを保存")), 67, 56, 76,
             12},
            {IDC_PWD_FORGET, K::PushButton,
             QStringLiteral(QT_TRANSLATE_NOOP("PasswordTemplate", "削除")), 150, 54, 38, 14,
             S::Flat},
            {IDC_PWD_MAC, K::Custom, QString(), 112, 97, 105, 16, S::AlignCenter,
             QStringLiteral("CMACAddrEdit")},
            {IDC_PWD_ONE_DEVICE, K::CheckBox,
             QStringLiteral(QT_TRANSLATE_NOOP("PasswordTemplate", "１台のみ検出 ")), 12, 83, 180,
             10},
            {IDC_PWD_MAC_FILTER, K::CheckBox,
             QStringLiteral(QT_TRANSLATE_NOOP("PasswordTemplate", "検索する MACアドレス")), 22, 99,
             85, 10},
        },
        "PasswordTemplate"};
    return dialog;
}
