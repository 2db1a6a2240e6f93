/*
 * Builds the journal window's layout on the first call, as a function-local static, and returns a
 * reference to that one object: a read-only text area above a close button.
 */
#include "JournalTemplate.h"

const DialogTemplate &journalTemplate()
{
    using K = ControlKind;
    using S = ControlStyle;
    // The close button carries IDC_CANCEL and is also the default button.
    static const DialogTemplate dialog{
        IDD_JOURNAL,
        QStringLiteral(QT_TRANSLATE_NOOP("JournalTemplate", "作業記録")),
        FontSpec(QStringLiteral("BIZ UDPゴシック"), 9),
        400,
        230,
        DialogStyle::Caption | DialogStyle::SystemMenu,
        {
            {IDC_JOURNAL_TEXT, K::Edit, QString(), 7, 7, 386, 187, S::ReadOnly | S::MultiLine},
            {IDC_CANCEL, K::PushButton,
             QStringLiteral(QT_TRANSLATE_NOOP("JournalTemplate", "閉じる")), 175, 201, 50, 23,
             S::DefaultButton},
        },
        "JournalTemplate"};
    return dialog;
}
