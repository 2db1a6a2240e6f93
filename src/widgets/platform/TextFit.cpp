/*
 * Shrinks a control's font until its text fits. watch() installs the object as an event filter; on
 * a Show event the filter calls fit(), which lowers the size step by step and asks fits() before
 * each step.
 */
#include "TextFit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr qreal StepPoints = 0.5;
constexpr qreal SmallestScale = 0.75;
// Frame and inner margins of a line edit on either side, together.
constexpr int EditMargins = 8;
} // namespace

TextFit::TextFit(QObject *parent) : QObject(parent) {}

void TextFit::watch(QWidget *control)
{
    control->installEventFilter(this);
}

bool TextFit::fits(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control)) {
        if (label->text().isEmpty())
            return true;
        // The width is given, so wrapped text overflows in height.
        if (label->wordWrap())
            return label->heightForWidth(label->width()) <= label->height();
        return label->sizeHint().width() <= label->width();
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(control)) {
        return edit->text().isEmpty() ||
               edit->fontMetrics().horizontalAdvance(edit->text()) + EditMargins <= edit->width();
    }
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text().isEmpty() || button->sizeHint().width() <= button->width();
    return true;
}

void TextFit::fit(QWidget *control)
{
    QFont font = control->font();
    const qreal original = font.pointSizeF();
    // A font sized in pixels reports -1 here and is left alone.
    if (original <= 0)
        return;
    // The next size is checked before it is set: 9 points can go down to 7, as 6.5 would be below
    // 6.75.
    while (!fits(control) && font.pointSizeF() - StepPoints >= original * SmallestScale) {
        font.setPointSizeF(font.pointSizeF() - StepPoints);
        control->setFont(font);
    }
}

bool TextFit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType())
        fit(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}
