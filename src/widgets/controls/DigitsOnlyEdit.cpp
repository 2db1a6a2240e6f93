/*
 * Filters the two routes by which typed text arrives, key presses and input-method commits,
 * through one test, isTypedNonDigit(); what passes goes on to QLineEdit.
 */
#include "DigitsOnlyEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {
bool isTypedNonDigit(const QString &text)
{
    // One printable non-digit rejects the whole text. Control characters such as Backspace's are
    // not printable and pass, as does an empty text.
    for (const QChar c : text) {
        if (c.isPrint() && !(c >= u'0' && c <= u'9'))
            return true;
    }
    return false;
}
} // namespace

DigitsOnlyEdit::DigitsOnlyEdit(QWidget *parent) : QLineEdit(parent) {}

void DigitsOnlyEdit::keyPressEvent(QKeyEvent *event)
{
    // Shortcuts (Ctrl+V and friends) carry text too; only plain typing is filtered.
    const bool shortcut =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!shortcut && isTypedNonDigit(event->text())) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DigitsOnlyEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (isTypedNonDigit(event->commitString())) {
        // An event built from the preedit text and attributes has an empty commit string, so the
        // composition display still updates while the rejected text is dropped.
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&filtered);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}
