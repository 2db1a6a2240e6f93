/*
 * Lays out the search report window once, in a function-local static returned by const reference:
 * a read-only text area with two buttons below it.
 */
#include "SearchReportTemplate.h"

const DialogTemplate &searchReportTemplate()
{
    using K = ControlKind;
    using S = ControlStyle;
    // The offer button starts hidden and without text, so it needs a label and has to be shown
    // before use.
    static const DialogTemplate dialog{
        IDD_SEARCH_REPORT,
        QStringLiteral(QT_TRANSLATE_NOOP("SearchReportTemplate", "検索の詳細")),
        FontSpec(QStringLiteral("BIZ UDPゴシック"), 9),
        340,
        230,
        DialogStyle::Caption | DialogStyle::SystemMenu,
        {
            {IDC_REPORT_TEXT, K::Edit, QString(), 7, 7, 326, 187, S::ReadOnly | S::MultiLine},
            {IDC_CANCEL, K::PushButton,
             QStringLiteral(QT_TRANSLATE_NOOP("SearchReportTemplate", "閉じる")), 145, 201, 50, 23,
             S::DefaultButton},
            {IDC_REPORT_OFFER, K::PushButton, QString(), 7, 201, 120, 23, S::Hidden},
        },
        "SearchReportTemplate"};
    return dialog;
}
