/*
 * Turns the flat look off on gaining the focus and on again on losing it.
 */
#include "FlatPushButton.h"

FlatPushButton::FlatPushButton(QWidget *parent) : QPushButton(parent)
{
    setFlat(true);
}

void FlatPushButton::focusInEvent(QFocusEvent *event)
{
    setFlat(false);
    QPushButton::focusInEvent(event);
}

void FlatPushButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    setFlat(true);
}
