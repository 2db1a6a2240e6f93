#pragma once

#include <QLineEdit>

// An edit that takes only the digits 0-9 from the keyboard. Pasted or programmatically
// set text is not filtered, so the fields that read it must still check what they get.
class DigitsOnlyEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DigitsOnlyEdit)

public:
    explicit DigitsOnlyEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
};
