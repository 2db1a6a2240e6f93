/*
 * Answers the mask character hint itself and leaves all other hints to the base style.
 */
#include "PasswordMaskStyle.h"

#include "widgets/platform/DesignStyle.h"

// Naming the style gives the proxy a base instance of its own; passing it the application's style
// object would hand over ownership.
PasswordMaskStyle::PasswordMaskStyle() : QProxyStyle(DesignStyle::applicationStyleName()) {}

int PasswordMaskStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                                 QStyleHintReturn *returnData) const
{
    if (hint == SH_LineEdit_PasswordCharacter)
        return MASK_CHARACTER;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
