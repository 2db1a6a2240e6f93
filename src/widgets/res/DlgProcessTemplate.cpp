/*
 * Describes a small frameless window of text fields with a single button, as data in dialog units.
 * The description is built on the first call, and later calls return a reference to the same
 * constant object.
 */
#include "DlgProcessTemplate.h"

const DialogTemplate &dlgProcessTemplate()
{
    static const QString staticEx = QStringLiteral("CStaticEx");
    // The fields for different uses share the same area: the percentage covers x 117 to 162 and y
    // 46 to 62, the DSR field x 106 to 149 and y 48 to 71. Shown together they would overlap, so
    // check both sets when moving either. The context at the end has to equal the one in
    // QT_TRANSLATE_NOOP, or the button's text is not found in the translation.
    static const DialogTemplate dialog{
        IDD_PROCESS,
        QString(),
        {QStringLiteral("BIZ UDゴシック"), 8},
        293,
        126,
        DialogStyle::None, // pop-up without caption or system menu
        {
            {IDC_PROCESS_TITLE, ControlKind::Custom, QString(), 7, 20, 196, 19,
             ControlStyle::AlignRight, staticEx},
            {IDC_PROCESS_DOTS, ControlKind::Custom, QString(), 207, 22, 75, 16,
             ControlStyle::AlignLeft, staticEx},
            {IDC_PROCESS_MESSAGE, ControlKind::Custom, QString(), 7, 73, 275, 40,
             ControlStyle::AlignCenter, staticEx},
            {IDC_FIRMWARE_PERCENT, ControlKind::Custom, QString(), 117, 46, 45, 16,
             ControlStyle::AlignRight, staticEx},
            {IDC_FIRMWARE_BYTES, ControlKind::Custom, QString(), 173, 46, 77, 16,
             ControlStyle::AlignRight, staticEx},
            {IDC_PIN_CTS, ControlKind::Custom, QString(), 53, 48, 43, 23, ControlStyle::AlignCenter,
             staticEx},
            {IDC_PIN_DSR, ControlKind::Custom, QString(), 106, 48, 43, 23,
             ControlStyle::AlignCenter, staticEx},
            {IDC_PIN_RI, ControlKind::Custom, QString(), 151, 48, 43, 23, ControlStyle::AlignCenter,
             staticEx},
            {IDC_PIN_DCD, ControlKind::Custom, QString(), 196, 48, 43, 23,
             ControlStyle::AlignCenter, staticEx},
            {IDC_PIN_TIME, ControlKind::Custom, QString(), 5, 78, 282, 13,
             ControlStyle::AlignCenter, staticEx},
            {IDC_OK, ControlKind::PushButton,
             QStringLiteral(QT_TRANSLATE_NOOP("DlgProcessTemplate", "閉じる")), 124, 104, 46, 17,
             ControlStyle::DefaultButton},
        },
        "DlgProcessTemplate"};
    return dialog;
}
