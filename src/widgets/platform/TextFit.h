#pragma once

#include <QObject>

class QWidget;

// The templates were laid out for the Windows faces; the substitute faces run larger.
// When a static text, check box, radio button or a custom edit (the MAC field) is shown
// and its text does not fit the control, its font shrinks in half-point steps, to three
// quarters of its size at most (a push button's text to no less than 9 points), so the
// text stays whole instead of being cut off. The weight and colour stay; a text shrunk
// to the dialogs' own pixel size or below is drawn without smoothing, which would turn
// its thin strokes grey next to its neighbours.
class TextFit final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextFit)

public:
    explicit TextFit(QObject *parent = nullptr);

    void watch(QWidget *control);
    static bool fits(const QWidget *control);
    static void fit(QWidget *control);
    // The smallest size fit() takes a control's text down to from its original size.
    static qreal smallestSize(const QWidget *control, qreal original);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
