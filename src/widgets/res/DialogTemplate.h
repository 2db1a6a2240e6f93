#pragma once

#include "widgets/platform/UiFonts.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// Dialog templates as data: a dialog's font, size and controls in dialog units, built
// into Qt widgets by DialogBuilder (platform/DialogBuilder.h). Positions and sizes are
// dialog units: x/4 and y/8 of the dialog font's average character width and height.

// Ids every dialog shares. Not IDOK and IDCANCEL: winuser.h makes those macros.
enum CommonControlId : int {
    IDC_STATIC = -1, // a control nobody looks up
    IDC_OK = 1,
    IDC_CANCEL = 2,
};

enum class ControlKind {
    PushButton,  // QPushButton
    CheckBox,    // QCheckBox (an auto check box)
    RadioButton, // QRadioButton (an auto radio button, see ControlStyle::GroupStart)
    GroupBox,    // QGroupBox; a frame only, it does not own the controls inside it
    Static,      // QLabel, plain text
    Frame,       // QFrame: a grey rectangle, or a line when 1 unit thin
    Icon,        // QLabel holding an icon; text "IDI_WARNING" etc. picks the standard one
    Edit,        // QLineEdit; DigitsOnlyEdit with Number, PasswordEdit with Password,
                 // QPlainTextEdit with MultiLine
    ComboBox,    // QComboBox, a drop-down list (not editable) filled with items
    ListView,    // QTableWidget set up as a report view: rows selected whole, one at a time
    TabControl,  // QTabWidget
    IpAddress,   // IpAddressControl
    Custom,      // created by ControlFactory from className
};

enum class ControlStyle : quint32 {
    None = 0,
    DefaultButton = 1u << 0, // push button: the dialog's default button
    Flat = 1u << 1,          // push button without a raised frame
    GroupStart = 1u << 2,    // radio button: starts a new group (the first radio starts one anyway)
    AlignLeft = 1u << 3,     // text alignment (static text, edit); left is the default
    AlignCenter = 1u << 4,
    AlignRight = 1u << 5,
    VCenter = 1u << 6,      // static text: centred vertically
    Border = 1u << 7,       // thin box around a static text or a list
    Sunken = 1u << 8,       // sunken frame around a static text
    Password = 1u << 9,     // edit: characters masked
    Number = 1u << 10,      // edit: typing takes digits only
    ReadOnly = 1u << 11,    // edit
    MultiLine = 1u << 12,   // edit: several lines; push button: text on two lines anyway
    Disabled = 1u << 13,    // starts disabled
    Hidden = 1u << 14,      // starts hidden
    Transparent = 1u << 15, // static text: the parent's background shows through
    NoBorder = 1u << 16,    // edit without its frame
};
Q_DECLARE_FLAGS(ControlStyles, ControlStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(ControlStyles)

// Brace-initialise in the order of the constructor:
//     {1013, ControlKind::PushButton,
//      QStringLiteral(QT_TRANSLATE_NOOP("MainWindowTemplate", "NQ48の検索")), 165, 338, 59, 21,
//      ControlStyle::DefaultButton},
//     {1024, ControlKind::Custom, QStringLiteral("xx.xx"), 380, 8, 51, 14,
//      ControlStyle::AlignCenter | ControlStyle::VCenter, QStringLiteral("CStaticEx")},
struct ControlTemplate
{
    ControlTemplate() = default;
    ControlTemplate(int id, ControlKind kind, QString text, int x, int y, int width, int height,
                    ControlStyles styles = ControlStyle::None, QString className = {},
                    QStringList items = {})
        : id(id), kind(kind), text(std::move(text)), x(x), y(y), width(width), height(height),
          styles(styles), className(std::move(className)), items(std::move(items))
    {}

    int id = IDC_STATIC;
    ControlKind kind = ControlKind::Static;
    QString text;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    ControlStyles styles = ControlStyle::None;
    QString className; // ControlKind::Custom: the registered name, e.g. "CStaticEx"
    QStringList items; // ControlKind::ComboBox: the list, in order
};

enum class DialogStyle : quint32 {
    None = 0,
    Child = 1u << 0,         // a page inside another window; no frame, no caption
    Caption = 1u << 1,       // title bar with the caption; without it the window is frameless
    SystemMenu = 1u << 2,    // close box
    StayOnTop = 1u << 3,     // above other windows
    TaskbarButton = 1u << 4, // a top-level window of its own
};
Q_DECLARE_FLAGS(DialogStyles, DialogStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(DialogStyles)

struct DialogTemplate
{
    DialogTemplate() = default;
    DialogTemplate(int id, QString caption, FontSpec font, int width, int height,
                   DialogStyles styles, QList<ControlTemplate> controls,
                   const char *textContext = nullptr)
        : id(id), caption(std::move(caption)), font(std::move(font)), width(width), height(height),
          styles(styles), controls(std::move(controls)), textContext(textContext)
    {}

    int id = 0;
    QString caption;
    FontSpec font;
    int width = 0;
    int height = 0;
    DialogStyles styles = DialogStyle::None;
    // Template order: creation order, z-order, and tab order of the controls that take the focus.
    QList<ControlTemplate> controls;
    // The translation context of the caption and the control texts, which the template
    // marks with QT_TRANSLATE_NOOP so that lupdate finds them; null: shown as written.
    const char *textContext = nullptr;
};
