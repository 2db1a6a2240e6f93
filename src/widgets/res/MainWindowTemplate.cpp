/*
 * Describes the main window as a table of controls, built on the first call and kept until the
 * program ends. A row gives a control's id, kind, text, position, size and style, and callers
 * share the one const object by reference. The translatable texts are marked under the same
 * context name that the template carries as its last member.
 */
#include "MainWindowTemplate.h"

const DialogTemplate &mainWindowTemplate()
{
    using K = ControlKind;
    using S = ControlStyle;
    // Some positions depend on each other: the result group spans x 7 to 161 and surrounds the
    // list at 15 to 155, and the version frame at 378, 7 surrounds the version display at 380, 8.
    // Move such pairs together. Search is the default button, firmware update starts disabled, and
    // IDC_OK carries the exit label.
    static const DialogTemplate dialog{
        IDD_NQ48CONFIGTOOL_DIALOG,
        QString(), // the window title is set at run time
        FontSpec(QStringLiteral("MS UI Gothic"), 9),
        441,
        364,
        DialogStyle::Caption | DialogStyle::SystemMenu | DialogStyle::TaskbarButton,
        {
            {IDC_OK, K::PushButton, QStringLiteral(QT_TRANSLATE_NOOP("MainWindowTemplate", "終了")),
             368, 338, 59, 21},
            {IDC_DEVICE_LIST, K::ListView, QString(), 15, 30, 140, 300, S::Border},
            {IDC_SEARCH, K::PushButton,
             QStringLiteral(QT_TRANSLATE_NOOP("MainWindowTemplate", "NQ48の検索")), 165, 338, 59,
             21, S::DefaultButton},
            {IDC_WRITE_SETTINGS, K::PushButton,
             QStringLiteral(QT_TRANSLATE_NOOP("MainWindowTemplate", "設定")), 235, 338, 59, 21},
            {IDC_FIRMWARE_UPDATE, K::PushButton,
             QStringLiteral(QT_TRANSLATE_NOOP("MainWindowTemplate", "ファーム更新")), 300, 338, 59,
             21, S::Disabled},
            {IDC_VERSION_LABEL, K::Static,
             QStringLiteral(QT_TRANSLATE_NOOP("MainWindowTemplate", "ファームバージョン")), 314, 10,
             53, 9, S::AlignCenter | S::VCenter},
            {IDC_SELECTION_TEXT, K::Static,
             QStringLiteral(QT_TRANSLATE_NOOP("MainWindowTemplate", "選択No.")), 167, 10, 63, 9,
             S::AlignLeft},
            {IDC_PAGE_TABS, K::TabControl, QString(), 167, 30, 273, 303},
            {IDC_RESULT_GROUP, K::GroupBox,
             QStringLiteral(QT_TRANSLATE_NOOP("MainWindowTemplate", "検索結果")), 7, 14, 154, 319},
            {IDC_VERSION_DISPLAY, K::Custom, QStringLiteral("xx.xx"), 380, 8, 51, 14,
             S::AlignCenter | S::VCenter | S::Transparent, QStringLiteral("CStaticEx")},
            {IDC_VERSION_FRAME, K::Frame, QString(), 378, 7, 54, 15},
            {IDC_SEPARATOR_1, K::Frame, QString(), 229, 338, 1, 23},
            {IDC_SEPARATOR_2, K::Frame, QString(), 363, 338, 1, 23},
            {IDC_PIN_MONITOR, K::PushButton, QStringLiteral("PIN Monitor"), 106, 337, 49, 21},
        },
        "MainWindowTemplate"};
    return dialog;
}
