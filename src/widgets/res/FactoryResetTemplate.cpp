/*
 * Describes a warning dialog that asks for one address and offers OK and cancel, built once and
 * then shared by every caller.
 */
#include "FactoryResetTemplate.h"

const DialogTemplate &factoryResetTemplate()
{
    using K = ControlKind;
    using S = ControlStyle;
    // List order is tab order, so the address field comes first although it sits below the prompt;
    // the icon and prompt take no focus and can come last. "IDI_WARNING" selects the icon and is
    // not shown as text, so it must stay unmarked for translation.
    static const DialogTemplate dialog{
        IDD_FACTORY_RESET,
        QStringLiteral(QT_TRANSLATE_NOOP("FactoryResetTemplate", "NQ48 の初期化")),
        FontSpec(QStringLiteral("BIZ UDPゴシック"), 9),
        210,
        125,
        DialogStyle::Caption | DialogStyle::SystemMenu,
        {
            {IDC_FRESET_MAC, K::Custom, QString(), 102, 62, 94, 20, S::None,
             QStringLiteral("CMACAddrEdit")},
            {IDC_OK, K::PushButton, QStringLiteral("OK"), 54, 96, 48, 22, S::DefaultButton},
            {IDC_CANCEL, K::PushButton,
             QStringLiteral(QT_TRANSLATE_NOOP("FactoryResetTemplate", "キャンセル")), 115, 96, 48,
             22},
            {IDC_FRESET_ICON, K::Icon, QStringLiteral("IDI_WARNING"), 7, 15, 16, 21},
            {IDC_FRESET_PROMPT, K::Static,
             QStringLiteral(QT_TRANSLATE_NOOP(
                 "FactoryResetTemplate", "初期化（ファクトリーリセット）を行う NQ48 の "
                                         "MACアドレスを入力してください。\n\n（ファームバージョン "
                                         "1.xx以上である必要があります。）")),
             31, 19, 168, 36},
        },
        "FactoryResetTemplate"};
    return dialog;
}
