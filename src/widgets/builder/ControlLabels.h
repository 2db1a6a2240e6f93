#pragma once

#include "widgets/res/DialogTemplate.h"

#include <QStringList>

// The caption a person reads for each input of a template, for screen readers: the static
// text on its left in the same row, else one just above it, else the title of the group
// box around it. Inputs that share a caption (a field in three parts) are numbered.
class ControlLabels
{
public:
    // One entry per control of the template, in template order; empty where a control
    // needs no caption (texts, frames, buttons and boxes that carry their own text).
    static QStringList forTemplate(const DialogTemplate &dialogTemplate);
    // Per control, the index of the control whose text is its caption; -1 for none.
    static QList<int> captionIndexes(const DialogTemplate &dialogTemplate);
    static bool needsCaption(const ControlTemplate &control);
};
