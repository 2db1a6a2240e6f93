/*
 * Widens a label to its one-line text while its right edge stays in place.
 */
#include "LabelFit.h"

#include <QLabel>

void LabelFit::growLeftToText(QLabel *label)
{
    label->setWordWrap(false);
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2;
    if (needed <= label->width())
        return;
    QRect geometry = label->geometry();
    // With right() 99 and 60 needed, left becomes 40 and the width 60.
    geometry.setLeft(geometry.right() + 1 - needed);
    label->setGeometry(geometry);
}
