#pragma once

#include <QObject>

class QWidget;

// The templates were laid out for the Windows faces; the substitute faces run larger.
// When a static text, check box, radio button or a custom edit (the MAC field) is shown
// and its text does not fit
// the control, its font shrinks in half-point steps, to three quarters of its size at
// most, so the text stays whole instead of being cut off.
class TextFit final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextFit)

public:
    explicit TextFit(QObject *parent = nullptr);

    void watch(QWidget *control);
    static bool fits(const QWidget *control);
    static void fit(QWidget *control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
