/*
 * Turns a template into child widgets of a dialog. build() translates the texts, sets the font and
 * takes from it the base units that scale all geometry, then sets up the window and creates the
 * controls one by one, giving each its name, geometry, text and state. Label relations and
 * stacking order follow at the end, when all widgets exist. The table from id to widget that
 * build() fills is what widget() and control() read afterwards.
 */
#include "DialogBuilder.h"

#include "ControlFactory.h"
#include "ControlLabels.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/controls/DigitsOnlyEdit.h"
#include "widgets/controls/FlatPushButton.h"
#include "widgets/controls/IpAddressControl.h"
#include "widgets/controls/PasswordEdit.h"
#include "widgets/platform/TextFit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>

namespace {
// Multiplies in 64 bits and rounds halves away from zero: 7 * 6 / 4 is 10.5 and gives 11, -7 * 6 /
// 4 gives -11. The denominator must be positive.
int mulDiv(int value, int numerator, int denominator)
{
    const qint64 product = qint64(value) * numerator;
    const qint64 half = denominator / 2;
    return int(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

Qt::Alignment horizontalAlignment(ControlStyles styles)
{
    // Centre wins when both alignment flags are set; with neither the text goes left.
    if (styles.testFlag(ControlStyle::AlignCenter))
        return Qt::AlignHCenter;
    if (styles.testFlag(ControlStyle::AlignRight))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

QWidget *createEdit(QWidget *dialog, ControlStyles styles)
{
    // The styles are tested in a fixed order: multi-line wins over password, and password over
    // number. A multi-line field therefore ignores the other two, as well as the no-border style.
    if (styles.testFlag(ControlStyle::MultiLine)) {
        auto *edit = new QPlainTextEdit(dialog);
        edit->setReadOnly(styles.testFlag(ControlStyle::ReadOnly));
        // In a dialog Tab moves on, as it does from every other field.
        edit->setTabChangesFocus(true);
        return edit;
    }
    QLineEdit *edit = nullptr;
    if (styles.testFlag(ControlStyle::Password))
        edit = new PasswordEdit(dialog);
    else if (styles.testFlag(ControlStyle::Number))
        edit = new DigitsOnlyEdit(dialog);
    else
        edit = new QLineEdit(dialog);
    edit->setReadOnly(styles.testFlag(ControlStyle::ReadOnly));
    if (styles.testFlag(ControlStyle::NoBorder))
        edit->setFrame(false);
    return edit;
}

QWidget *createListView(QWidget *dialog)
{
    auto *list = new QTableWidget(dialog);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setSectionsClickable(false);
    list->horizontalHeader()->setHighlightSections(false);
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The user cannot edit cells in place; code can still fill and change the items.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setShowGrid(false);
    list->setWordWrap(false);
    // Tab leaves the list for the next control; the arrow keys move the selection.
    list->setTabKeyNavigation(false);
    return list;
}

QWidget *createFrame(QWidget *dialog)
{
    auto *frame = new QFrame(dialog);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    QPalette pal = frame->palette();
    // A plain frame is drawn in the WindowText colour, so replacing that palette entry is what
    // gives the line its darker shade.
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Dark));
    frame->setPalette(pal);
    return frame;
}

// The platform icon names a template may hold.
QMessageBox::Icon iconNamed(const QString &name)
{
    if (name == QLatin1String("IDI_WARNING") || name == QLatin1String("IDI_EXCLAMATION"))
        return QMessageBox::Warning;
    if (name == QLatin1String("IDI_ERROR") || name == QLatin1String("IDI_HAND"))
        return QMessageBox::Critical;
    if (name == QLatin1String("IDI_QUESTION"))
        return QMessageBox::Question;
    // Also the result for a name not listed above, so an icon control always shows some icon.
    return QMessageBox::Information;
}

// Text, alignment and frame, whatever class made the widget.
void applyCommon(QWidget *widget, const ControlTemplate &control)
{
    const ControlStyles styles = control.styles;
    // The casts go by the widget's real class, not by the template's kind, so a custom control
    // derived from QLineEdit, such as CMACAddrEdit, gets its text and alignment here too. A widget
    // that matches no branch, such as a combo box, ignores the template's text.
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        button->setText(control.text);
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        group->setTitle(control.text);
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        // The text of an icon control is the name of its icon, which must not appear as a caption;
        // build() sets the picture later.
        if (control.kind != ControlKind::Icon) {
            // Plain text: what devices report must not be read as markup.
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setText(control.text);
            label->setAlignment(
                horizontalAlignment(styles) |
                (styles.testFlag(ControlStyle::VCenter) ? Qt::AlignVCenter : Qt::AlignTop));
        }
        if (styles.testFlag(ControlStyle::Border))
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
        else if (styles.testFlag(ControlStyle::Sunken))
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        edit->setText(control.text);
        edit->setAlignment(horizontalAlignment(styles) | Qt::AlignVCenter);
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
        text->setPlainText(control.text);
    }
    if (styles.testFlag(ControlStyle::Transparent))
        widget->setAutoFillBackground(false);
    // Item views are not labels, so the border style has to be applied to them separately.
    if (styles.testFlag(ControlStyle::Border)) {
        if (auto *view = qobject_cast<QAbstractItemView *>(widget))
            view->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
}
} // namespace

// build() names the widgets with this and find() searches by it, so both depend on the same
// format.
QString DialogBuilder::objectNameFor(int id)
{
    return QStringLiteral("ctl%1").arg(id);
}

QSize DialogBuilder::baseUnitsFor(const QFont &font)
{
    return UiFonts::baseUnits(font);
}

// Base units are the pixels of 4 horizontal and 8 vertical dialog units. With 6 by 13, a size of
// 200 by 100 becomes 300 by 163. Each value is rounded by itself, so edges that meet in dialog
// units can be a pixel apart: x 1 with width 1 ends at 2 + 2 = 4, while x 2 starts at 3.
QRect DialogBuilder::toPixels(const QRect &dialogUnits, const QSize &baseUnits)
{
    return {mulDiv(dialogUnits.x(), baseUnits.width(), 4),
            mulDiv(dialogUnits.y(), baseUnits.height(), 8),
            mulDiv(dialogUnits.width(), baseUnits.width(), 4),
            mulDiv(dialogUnits.height(), baseUnits.height(), 8)};
}

QRect DialogBuilder::toPixels(const QRect &dialogUnits) const
{
    return toPixels(dialogUnits, m_baseUnits);
}

QWidget *DialogBuilder::widget(int id) const
{
    // An unknown id yields an empty QPointer and a destroyed widget a cleared one, so both come
    // out as null.
    return m_controls.value(id);
}

void DialogBuilder::setStandardIcon(QLabel *label, QMessageBox::Icon icon)
{
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
    switch (icon) {
    case QMessageBox::Warning:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case QMessageBox::Critical:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case QMessageBox::Question:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        break;
    }
    // The icon is square and fits the label's shorter side: 32 by 20 gives 20. A label without a
    // size gets the style's message box size instead. The label therefore needs its geometry
    // before this call.
    const int size = qMin(label->width(), label->height()) > 0
                         ? qMin(label->width(), label->height())
                         : label->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    label->setPixmap(label->style()->standardIcon(pixmap, nullptr, label).pixmap(size, size));
}

namespace {
// The template with its texts in the language of the installed translators; the
// Japanese source texts where none has them.
DialogTemplate translated(const DialogTemplate &source)
{
    if (!source.textContext)
        return source;
    auto translate = [&source](const QString &text) {
        return text.isEmpty()
                   ? text
                   : QCoreApplication::translate(source.textContext, text.toUtf8().constData());
    };
    DialogTemplate result = source;
    result.caption = translate(source.caption);
    for (ControlTemplate &control : result.controls) {
        // Icon names stay untranslated because iconNamed() compares them with fixed names.
        if (control.kind != ControlKind::Icon)
            control.text = translate(control.text);
    }
    return result;
}
} // namespace

void DialogBuilder::build(QWidget *dialog, const DialogTemplate &sourceTemplate)
{
    // Translated before anything else reads the template, so the accessible names derived below
    // are in the same language as the visible texts.
    const DialogTemplate dialogTemplate = translated(sourceTemplate);
    m_controls.clear();
    m_font = UiFonts::create(dialogTemplate.font);
    // Must follow the choice of font and precede every toPixels() call below, since the units are
    // measured from that font.
    m_baseUnits = baseUnitsFor(m_font);
    dialog->setFont(m_font);

    const DialogStyles styles = dialogTemplate.styles;
    // A child page keeps its window flags. Setting Qt::Window or Qt::Dialog on it would turn it
    // into a window of its own.
    if (!styles.testFlag(DialogStyle::Child)) {
        Qt::WindowFlags flags =
            styles.testFlag(DialogStyle::TaskbarButton) ? Qt::Window : Qt::Dialog;
        // Switches off the default window decorations, so that only the hints added below apply.
        flags |= Qt::CustomizeWindowHint;
        if (styles.testFlag(DialogStyle::Caption))
            flags |= Qt::WindowTitleHint;
        else
            flags |= Qt::FramelessWindowHint;
        if (styles.testFlag(DialogStyle::SystemMenu))
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (styles.testFlag(DialogStyle::StayOnTop))
            flags |= Qt::WindowStaysOnTopHint;
        dialog->setWindowFlags(flags);
        if (!dialogTemplate.caption.isEmpty())
            dialog->setWindowTitle(dialogTemplate.caption);
    }
    const QSize size = toPixels(QRect(0, 0, dialogTemplate.width, dialogTemplate.height)).size();
    // A page may be resized by whatever holds it; a window of its own is fixed at the template's
    // size.
    if (styles.testFlag(DialogStyle::Child))
        dialog->resize(size);
    else
        dialog->setFixedSize(size);

    // The group of the current run of radio buttons, null outside a run.
    QButtonGroup *radioGroup = nullptr;
    QList<QWidget *> backdrops;
    auto *textFit = new TextFit(dialog);
    // Both lists have one entry per control, so the loops below can use the template index for
    // them.
    const QStringList captions = ControlLabels::forTemplate(dialogTemplate);
    const QList<int> captionIndexes = ControlLabels::captionIndexes(dialogTemplate);
    QList<QWidget *> widgets;
    for (qsizetype index = 0; index < dialogTemplate.controls.size(); ++index) {
        const ControlTemplate &control = dialogTemplate.controls[index];
        QWidget *widget = createControl(dialog, control);
        widgets.append(widget);
        if (!captions[index].isEmpty()) {
            if (auto *address = qobject_cast<IpAddressControl *>(widget))
                address->setAccessibleCaption(captions[index]);
            else
                widget->setAccessibleName(captions[index]);
        }
        // Controls with IDC_STATIC have no id of their own: they get no object name and no entry
        // in the table, so they cannot be found by id.
        widget->setObjectName(control.id == IDC_STATIC ? QString() : objectNameFor(control.id));
        QRect geometry = toPixels(QRect(control.x, control.y, control.width, control.height));
        // The size hint depends on the font, which the combo box inherits from the dialog; that is
        // one reason why the font is set first.
        if (control.kind == ControlKind::ComboBox)
            geometry.setHeight(qMin(geometry.height(), widget->sizeHint().height()));
        // Set before the icon is loaded below, because setStandardIcon() reads the label's size.
        widget->setGeometry(geometry);
        applyCommon(widget, control);
        if (control.kind == ControlKind::Icon)
            setStandardIcon(static_cast<QLabel *>(widget), iconNamed(control.text));
        if (control.kind == ControlKind::Static || control.kind == ControlKind::CheckBox ||
            control.kind == ControlKind::RadioButton || control.kind == ControlKind::Custom)
            textFit->watch(widget);

        if (control.kind == ControlKind::RadioButton) {
            if (!radioGroup || control.styles.testFlag(ControlStyle::GroupStart)) {
                radioGroup = new QButtonGroup(dialog);
                // With an exclusive group, setChecked() from code would clear the other buttons.
                // Here only a click does, since buttonClicked is not emitted for setChecked(). The
                // handler also checks the clicked button again, because a click on an already
                // checked button of a non-exclusive group switches it off.
                radioGroup->setExclusive(false);
                QObject::connect(radioGroup, &QButtonGroup::buttonClicked, radioGroup,
                                 [radioGroup](QAbstractButton *clicked) {
                                     for (QAbstractButton *button : radioGroup->buttons())
                                         button->setChecked(button == clicked);
                                 });
            }
            auto *radio = static_cast<QRadioButton *>(widget);
            radio->setAutoExclusive(false);
            radioGroup->addButton(radio);
        } else {
            // Any other kind of control ends the run: two radio buttons, an edit field and a third
            // radio button make two groups, even without GroupStart.
            radioGroup = nullptr;
        }
        // Collected here and lowered only after the loop, since each widget created later is
        // stacked above the earlier ones.
        if (control.kind == ControlKind::GroupBox || control.kind == ControlKind::Frame) {
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            backdrops.append(widget);
        }
        if (control.styles.testFlag(ControlStyle::Disabled))
            widget->setEnabled(false);
        // An explicit hide() lasts when the dialog is shown; the control stays hidden until code
        // shows it.
        if (control.styles.testFlag(ControlStyle::Hidden))
            widget->hide();
        // If an id occurs twice, the later control replaces the earlier one in the table.
        if (control.id != IDC_STATIC)
            m_controls.insert(control.id, widget);
    }
    // A caption is its input's label also as a relation, which screen readers on Linux
    // read for a drop-down list (its name there is the chosen item).
    for (qsizetype index = 0; index < widgets.size(); ++index) {
        const int caption = captionIndexes[index];
        if (auto *label = caption >= 0 ? qobject_cast<QLabel *>(widgets[caption]) : nullptr)
            label->setBuddy(widgets[index]);
    }
    // Lowered in reverse so that among themselves they keep template order.
    for (auto it = backdrops.crbegin(); it != backdrops.crend(); ++it)
        (*it)->lower();
}

// Makes the bare widget for a kind, with the dialog as parent and the settings that belong to the
// kind. Geometry, text, frame and state come later from build(), which uses the result without a
// null check, so every path has to return a widget.
QWidget *DialogBuilder::createControl(QWidget *dialog, const ControlTemplate &control)
{
    switch (control.kind) {
    case ControlKind::PushButton: {
        auto *button = control.styles.testFlag(ControlStyle::Flat) ? new FlatPushButton(dialog)
                                                                   : new QPushButton(dialog);
        button->setDefault(control.styles.testFlag(ControlStyle::DefaultButton));
        return button;
    }
    case ControlKind::CheckBox:
        return new QCheckBox(dialog);
    case ControlKind::RadioButton:
        return new QRadioButton(dialog);
    case ControlKind::GroupBox:
        return new QGroupBox(dialog);
    case ControlKind::Static:
        return new QLabel(dialog);
    case ControlKind::Frame:
        return createFrame(dialog);
    case ControlKind::Icon: {
        auto *icon = new QLabel(dialog);
        // Set here because applyCommon() leaves the alignment of icon labels alone.
        icon->setAlignment(Qt::AlignCenter);
        return icon;
    }
    case ControlKind::Edit:
        return createEdit(dialog, control.styles);
    case ControlKind::ComboBox: {
        auto *combo = new QComboBox(dialog);
        combo->setEditable(false);
        combo->addItems(control.items);
        return combo;
    }
    case ControlKind::ListView:
        return createListView(dialog);
    case ControlKind::TabControl:
        return new QTabWidget(dialog);
    case ControlKind::IpAddress:
        return new IpAddressControl(dialog);
    case ControlKind::Custom:
        if (QWidget *custom = ControlFactory::create(control.className, dialog))
            return custom;
        // A dialog must still open when a control was not registered; it is visible as missing.
        qWarning("DialogBuilder: no control class \"%s\" registered for id %d",
                 qUtf8Printable(control.className), control.id);
        return new QWidget(dialog);
    }
    // Reached for a kind that the switch does not list; the empty widget keeps build() going.
    return new QWidget(dialog);
}
