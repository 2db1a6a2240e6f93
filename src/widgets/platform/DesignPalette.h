#pragma once

#include <QPalette>

// The light palette the windows' colours were chosen against (dark red and blue hints,
// the purple firmware version, the dialogs' own backgrounds). Applied to the whole
// application so that a dark desktop theme does not put those texts on a dark ground.
class DesignPalette
{
public:
    // Every role of every colour group is set, so a later desktop theme change resolves
    // nothing of it away.
    static QPalette palette();
    static void apply();
};
