#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads a secret from the console: from the terminal without echo when there is
// one, otherwise one line from standard input, of at most MaxLineLength bytes (so that
// an endless input such as /dev/zero ends the read too). nullopt when input has ended.
class ConsolePassword
{
public:
    static constexpr int MaxLineLength = 256;

    static std::optional<QByteArray> read(const QString &prompt);
    // Whether standard input is a terminal (a console on Windows), where a person answers.
    static bool inputIsTerminal();
};
