#pragma once

#include <QString>

// Without a face that covers Japanese every label of the tool is empty boxes; the user
// is told once at start-up, in Japanese and in English, which package brings one.
class JapaneseFontCheck
{
public:
    // The Debian package of the face the dialogs are measured for.
    static QString packageName();
    static bool hasJapaneseFont();
    static QString message();
    // Shows message() when no Japanese face is installed; true when it did.
    static bool warnIfMissing();
};
