/*
 * Switches a line edit between masked and plain text through its echo mode.
 */
#include "PasswordEdit.h"

#include "PasswordMaskStyle.h"

PasswordEdit::PasswordEdit(QWidget *parent) : QLineEdit(parent)
{
    auto *style = new PasswordMaskStyle;
    // QWidget::setStyle() takes no ownership; the parent deletes the style together with the
    // field.
    style->setParent(this);
    setStyle(style);
    setEchoMode(QLineEdit::Password);
}

void PasswordEdit::setShowCharacters(bool show)
{
    setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    update();
}
