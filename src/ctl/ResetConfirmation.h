#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

// The question before nq48ctl reset: asked only of a person at a terminal, so scripts
// (standard input not a terminal, or --yes) are never held up.
class ResetConfirmation
{
public:
    static bool mustAsk(bool yesGiven, bool inputIsTerminal)
    {
        return !yesGiven && inputIsTerminal;
    }

    // Asks on error about the unit macText and reads the answer line from input; true
    // only for "y" or "yes".
    static bool ask(const QString &macText, std::FILE *input = stdin, std::FILE *error = stderr);
    // The same about several units, named with their count.
    static bool askMany(const QStringList &macTexts, std::FILE *input = stdin,
                        std::FILE *error = stderr);

private:
    static bool answer(const QString &question, std::FILE *input, std::FILE *error);
};
