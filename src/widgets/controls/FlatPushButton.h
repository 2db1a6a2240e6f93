#pragma once

#include <QPushButton>

// A push button drawn without a raised frame, which takes its frame back while it has the
// focus. In a dialog the focused push button is the default one, which Return presses:
// drawn flat it showed neither the focus nor the default mark, and Return pressed it
// unseen.
class FlatPushButton final : public QPushButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlatPushButton)

public:
    explicit FlatPushButton(QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};
