#include "PasswordEdit.h"

PasswordEdit::PasswordEdit(QWidget *parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
}

void PasswordEdit::setShowCharacters(bool show)
{
    setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    update();
}
