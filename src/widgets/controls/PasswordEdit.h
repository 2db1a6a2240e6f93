#pragma once

#include <QLineEdit>

// A password field whose characters can be shown or masked at will.
class PasswordEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordEdit)

public:
    explicit PasswordEdit(QWidget *parent = nullptr);

    void setShowCharacters(bool show);
    bool showsCharacters() const { return echoMode() == QLineEdit::Normal; }
};
