/*
 * Lays out the old-firmware notice once, in a static built on the first call, and returns it by
 * const reference. It holds a warning icon, the message, a check box offering to silence the
 * notice until the program ends, and the button for going on.
 */
#include "NoticeOldFwTemplate.h"

const DialogTemplate &noticeOldFwTemplate()
{
    using K = ControlKind;
    using S = ControlStyle;
    // The visible button is IDC_CANCEL, so going on with the old firmware carries the cancel id.
    // The x.xx and 1.xx in the message are plain characters, not format markers.
    static const DialogTemplate dialog{
        IDD_NOTICE_OLD_FW,
        QStringLiteral(QT_TRANSLATE_NOOP("NoticeOldFwTemplate", "古いファームウェア")),
        FontSpec(QStringLiteral("BIZ UDPゴシック"), 9),
        246,
        141,
        DialogStyle::Caption | DialogStyle::SystemMenu,
        {
            // Nothing shows this button; only the default-button role is kept.
            {IDC_OK, K::PushButton,
             QStringLiteral(QT_TRANSLATE_NOOP("NoticeOldFwTemplate", "【ファーム更新】\nを行う")),
             7, 108, 67, 26, S::DefaultButton | S::MultiLine | S::Hidden},
            {IDC_CANCEL, K::PushButton,
             QStringLiteral(QT_TRANSLATE_NOOP("NoticeOldFwTemplate", "続行")), 90, 108, 67, 26},
            {IDC_OLDFW_SILENCE, K::CheckBox,
             QStringLiteral(QT_TRANSLATE_NOOP("NoticeOldFwTemplate",
                                              "アプリを終了するまで、このメッセージを表示しない")),
             90, 77, 149, 17},
            {IDC_OLDFW_TEXT, K::Static,
             QStringLiteral(QT_TRANSLATE_NOOP(
                 "NoticeOldFwTemplate",
                 "選択したデバイスのファームウェア（x.xx）は古いバージョンとなっています"
                 "。\n1.xx以上のファームウェアに更新することを推奨します。")),
             34, 18, 205, 53},
            {IDC_OLDFW_ICON, K::Icon, QStringLiteral("IDI_WARNING"), 14, 17, 20, 20},
        },
        "NoticeOldFwTemplate"};
    return dialog;
}
