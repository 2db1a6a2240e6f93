/*
 * Joins four line edits into one IPv4 entry whose only state is the text of the fields; bytes,
 * address and blankness are worked out from it on each call. User edits pass through
 * onFieldEdited(), which limits the value and moves the focus on, while eventFilter() sees key
 * presses before the fields do and turns some of them into moves between fields. Values set by
 * code go straight to the fields and leave the focus alone. The dots are only painted, in the gaps
 * the layout spacing leaves.
 */
#include "IpAddressControl.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <algorithm>

IpAddressControl::IpAddressControl(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    // The dots are painted into the gaps between the fields: as labels they were 18 more
    // widgets to build, show and paint in the first window.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    // The spacing is the room paintEvent() draws a dot in, so it must follow the font;
    // changeEvent() renews it.
    layout->setSpacing(dotWidth());
    // Limits the characters, not the value: an empty text and "999" both pass, and onFieldEdited()
    // brings the latter down to 255.
    const auto *validator =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), this);
    for (int i = 0; i < FIELD_COUNT; ++i) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("field%1").arg(i));
        edit->setFrame(false);
        // The control paints the white ground. A field painting it again covers the
        // control's frame where, at a fractional scale, its edge rounds onto the frame line.
        QPalette fieldPalette = edit->palette();
        fieldPalette.setBrush(QPalette::Base, Qt::transparent);
        edit->setPalette(fieldPalette);
        edit->setAlignment(Qt::AlignCenter);
        edit->setMaxLength(3);
        edit->setValidator(validator);
        edit->installEventFilter(this);
        // One tab stop for the whole control; the fields behind the first are reached by
        // typing, arrows or a click.
        if (i > 0)
            edit->setFocusPolicy(Qt::ClickFocus);
        // textEdited comes from user edits only, so the setText() in onFieldEdited() does not call
        // it again. textChanged also follows changes made by code, so one setBytes() can emit
        // addressChanged up to four times.
        connect(edit, &QLineEdit::textEdited, this, [this, i] { onFieldEdited(i); });
        connect(edit, &QLineEdit::textChanged, this, &IpAddressControl::addressChanged);
        layout->addWidget(edit, 1);
        m_fields[i] = edit;
    }
    setFocusProxy(m_fields[0]);
}

int IpAddressControl::dotWidth() const
{
    return fontMetrics().horizontalAdvance(QLatin1Char('.'));
}

void IpAddressControl::changeEvent(QEvent *event)
{
    // layout() is null until the constructor has made it.
    if (event->type() == QEvent::FontChange && layout())
        layout()->setSpacing(dotWidth());
    QFrame::changeEvent(event);
}

void IpAddressControl::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    for (int i = 1; i < FIELD_COUNT; ++i) {
        const QRect left = m_fields[i - 1]->geometry();
        const QRect right = m_fields[i]->geometry();
        // QRect::right() is the last column inside the rectangle, hence the +1 and -1: a field
        // ending at x 31 and the next starting at 36 leave the gap 32 to 35.
        const QRect gap(QPoint(left.right() + 1, left.top()), QPoint(right.left() - 1, left.bottom()));
        style()->drawItemText(&painter, gap, Qt::AlignCenter, palette(), isEnabled(),
                              QStringLiteral("."), foregroundRole());
    }
}

QLineEdit *IpAddressControl::field(int field) const
{
    return field >= 0 && field < FIELD_COUNT ? m_fields[field] : nullptr;
}

void IpAddressControl::setAccessibleCaption(const QString &caption)
{
    setAccessibleName(caption);
    for (int i = 0; i < FIELD_COUNT; ++i)
        m_fields[i]->setAccessibleName(
            QStringLiteral("%1 %2/%3").arg(caption).arg(i + 1).arg(FIELD_COUNT));
}

int IpAddressControl::fieldValue(int index) const
{
    // Pasted or typed text is digits only (validator); anything else reads as blank.
    bool ok = false;
    // An empty text fails the conversion and gives 0. The upper bound matters for text that did
    // not pass onFieldEdited(), such as "999" set through field(), which reads as 255.
    const int value = m_fields[index]->text().toInt(&ok, 10);
    return ok ? qBound(0, value, 255) : 0;
}

std::array<quint8, 4> IpAddressControl::bytes() const
{
    std::array<quint8, 4> result{};
    for (int i = 0; i < FIELD_COUNT; ++i)
        result[i] = static_cast<quint8>(fieldValue(i));
    return result;
}

quint32 IpAddressControl::address() const
{
    const auto b = bytes();
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
}

void IpAddressControl::setBytes(const std::array<quint8, 4> &bytes)
{
    for (int i = 0; i < FIELD_COUNT; ++i)
        m_fields[i]->setText(QString::number(bytes[i]));
}

void IpAddressControl::setAddress(quint32 address)
{
    // Each cast keeps the low eight bits of the shifted value: 0xC0A80001 >> 16 is 0xC0A8, which
    // leaves 0xA8, or 168, for the second field.
    setBytes({quint8(address >> 24), quint8(address >> 16), quint8(address >> 8), quint8(address)});
}

void IpAddressControl::clear()
{
    for (QLineEdit *edit : m_fields)
        edit->clear();
}

bool IpAddressControl::isFieldBlank(int field) const
{
    // An index outside 0 to 3 counts as blank, so it never reaches the array.
    return field < 0 || field >= FIELD_COUNT || m_fields[field]->text().isEmpty();
}

bool IpAddressControl::isBlank() const
{
    return filledFieldCount() == 0;
}

int IpAddressControl::filledFieldCount() const
{
    int count = 0;
    for (int i = 0; i < FIELD_COUNT; ++i)
        count += isFieldBlank(i) ? 0 : 1;
    return count;
}

void IpAddressControl::focusField(int field)
{
    // Clamping first means field() cannot return null here; 7 goes to the last field. The
    // parameter hides the method of the same name, hence this->.
    QLineEdit *edit = this->field(qBound(0, field, FIELD_COUNT - 1));
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void IpAddressControl::onFieldEdited(int index)
{
    QLineEdit *edit = m_fields[index];
    // setText() leaves the cursor at the end, so a typed "300" becomes "255" and still meets the
    // condition below that moves on to the next field.
    if (edit->text().toInt() > 255)
        edit->setText(QStringLiteral("255"));
    // The cursor test keeps the focus in place when the third digit was inserted before the end of
    // the text.
    if (edit->text().size() == 3 && edit->cursorPosition() == 3 && index + 1 < FIELD_COUNT)
        focusField(index + 1);
}

bool IpAddressControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto it = std::find(m_fields.begin(), m_fields.end(), watched);
    if (it == m_fields.end())
        return QFrame::eventFilter(watched, event);
    const int index = int(it - m_fields.begin());
    QLineEdit *edit = *it;
    const auto *key = static_cast<QKeyEvent *>(event);
    // With text selected neither flag is set, so Backspace and the arrows act on the selection
    // inside the field.
    const bool atStart = edit->cursorPosition() == 0 && !edit->hasSelectedText();
    const bool atEnd = edit->cursorPosition() == edit->text().size() && !edit->hasSelectedText();

    // The key is consumed even when there is no move, so a separator in a blank field or in the
    // last one does nothing.
    if (key->text() == QLatin1String(".") || key->text() == QLatin1String(" ")) {
        if (!edit->text().isEmpty() && index + 1 < FIELD_COUNT)
            focusField(index + 1);
        return true;
    }
    // Only moves the caret behind the previous field's last digit; it takes another Backspace to
    // delete that digit.
    if (key->key() == Qt::Key_Backspace && atStart && index > 0) {
        QLineEdit *previous = m_fields[index - 1];
        previous->setFocus(Qt::OtherFocusReason);
        previous->end(false);
        return true;
    }
    // Requiring no modifiers leaves Shift+Left and Ctrl+Left to the field. The caret lands at the
    // near edge of the neighbour, so the four fields read like one text.
    if (key->key() == Qt::Key_Left && key->modifiers() == Qt::NoModifier && atStart && index > 0) {
        m_fields[index - 1]->setFocus(Qt::OtherFocusReason);
        m_fields[index - 1]->end(false);
        return true;
    }
    if (key->key() == Qt::Key_Right && key->modifiers() == Qt::NoModifier && atEnd &&
        index + 1 < FIELD_COUNT) {
        m_fields[index + 1]->setFocus(Qt::OtherFocusReason);
        m_fields[index + 1]->home(false);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
