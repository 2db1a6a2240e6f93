#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a secret from the console: from the terminal without echo when there is
// one, otherwise one line from standard input. nullopt when input has ended.
class ConsolePassword
{
public:
    static std::optional<QByteArray> read(const QString &prompt);
};
