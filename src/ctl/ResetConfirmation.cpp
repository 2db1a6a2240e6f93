/*
 * Asks the question, flushing it so it shows before the read blocks, and takes end of input or
 * another answer than y or yes as no.
 */
#include "ResetConfirmation.h"

#include <QByteArray>

bool ResetConfirmation::ask(const QString &macText, std::FILE *input, std::FILE *error)
{
    std::fputs(qPrintable(QStringLiteral("Reset %1 to its factory settings? [y/N] ").arg(macText)),
               error);
    std::fflush(error);
    char line[64] = {};
    if (!std::fgets(line, sizeof line, input))
        return false;
    const QByteArray answer = QByteArray(line).trimmed().toLower();
    return answer == "y" || answer == "yes";
}
