#include "PasswordMaskStyle.h"

#include <QApplication>

PasswordMaskStyle::PasswordMaskStyle() : QProxyStyle(QApplication::style()->name()) {}

int PasswordMaskStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                 QStyleHintReturn *returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return MASK_CHARACTER;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
