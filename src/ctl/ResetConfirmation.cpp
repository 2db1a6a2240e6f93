#include "ResetConfirmation.h"

#include <QByteArray>

bool ResetConfirmation::ask(const QString &macText, std::FILE *input, std::FILE *error)
{
    return answer(QStringLiteral("Reset %1 to its factory settings? [y/N] ").arg(macText), input,
                  error);
}

bool ResetConfirmation::askMany(const QStringList &macTexts, std::FILE *input, std::FILE *error)
{
    return answer(QStringLiteral("Reset these %1 units to their factory settings?\n  %2\n[y/N] ")
                      .arg(macTexts.size())
                      .arg(macTexts.join(QStringLiteral("\n  "))),
                  input, error);
}

bool ResetConfirmation::answer(const QString &question, std::FILE *input, std::FILE *error)
{
    std::fputs(qPrintable(question), error);
    std::fflush(error);
    char line[64] = {};
    if (!std::fgets(line, sizeof line, input))
        return false;
    const QByteArray answer = QByteArray(line).trimmed().toLower();
    return answer == "y" || answer == "yes";
}
