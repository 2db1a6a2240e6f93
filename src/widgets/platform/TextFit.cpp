#include "TextFit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>

namespace {
constexpr qreal StepPoints = 0.5;
constexpr qreal SmallestScale = 0.75;
// The dialogs' own text size: a push button's text is not made smaller than that.
constexpr qreal LegibleButtonPoints = 9;
// At the pixel size of the dialogs' own 9-point text at scale 1 and below, the stand-in
// faces' antialiased strokes come out grey: a text shrunk that far is drawn with whole
// pixels, as Windows draws its UI faces at small sizes, so it stays as dark as its
// neighbours.
constexpr int LargestCrispPixels = 12;
// Frame and inner margins of a line edit on either side, together.
constexpr int EditMargins = 8;
// Room kept free on either side of a push button's text inside its contents.
constexpr int ButtonTextMargin = 2;

bool pushButtonFits(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.rect = button->rect();
    option.text = button->text();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    return button->fontMetrics().horizontalAdvance(button->text()) + 2 * ButtonTextMargin <=
           contents.width();
}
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
        if (label->wordWrap())
            return label->heightForWidth(label->width()) <= label->height();
        return label->sizeHint().width() <= label->width();
    }
    if (const auto *edit = qobject_cast<const QLineEdit *>(control)) {
        return edit->text().isEmpty() ||
               edit->fontMetrics().horizontalAdvance(edit->text()) + EditMargins <= edit->width();
    }
    if (const auto *push = qobject_cast<const QPushButton *>(control))
        return push->text().isEmpty() || pushButtonFits(push);
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text().isEmpty() || button->sizeHint().width() <= button->width();
    return true;
}

qreal TextFit::smallestSize(const QWidget *control, qreal original)
{
    const qreal smallest = original * SmallestScale;
    return qobject_cast<const QPushButton *>(control) ? qMax(smallest, LegibleButtonPoints)
                                                      : smallest;
}

void TextFit::fit(QWidget *control)
{
    QFont font = control->font();
    const qreal original = font.pointSizeF();
    if (original <= 0)
        return;
    const qreal smallest = qMin(original, smallestSize(control, original));
    bool shrunk = false;
    while (!fits(control) && font.pointSizeF() - StepPoints >= smallest) {
        font.setPointSizeF(font.pointSizeF() - StepPoints);
        control->setFont(font);
        shrunk = true;
    }
    if (shrunk &&
        QFontInfo(font).pixelSize() * control->devicePixelRatioF() <= LargestCrispPixels) {
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoAntialias));
        control->setFont(font);
    }
}

bool TextFit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType())
        fit(static_cast<QWidget *>(watched));
    return QObject::eventFilter(watched, event);
}
