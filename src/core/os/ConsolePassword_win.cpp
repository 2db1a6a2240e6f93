/*
 * Reads one line byte by byte from standard input, with the console's echo switched off around the
 * loop if there is a console. The prompt goes to standard error, apart from the program's results.
 */
#include "ConsolePassword.h"

#include <windows.h>
#include <cstdio>

std::optional<QByteArray> ConsolePassword::read(const QString &prompt)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD savedMode = 0;
    // GetConsoleMode() fails for a pipe or a file, so one call both detects a console and fetches
    // the mode to restore later.
    const bool console = GetConsoleMode(input, &savedMode) != 0;
    if (console) {
        std::fputs(qPrintable(prompt), stderr);
        std::fflush(stderr);
        SetConsoleMode(input, savedMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    }
    QByteArray line;
    // Cleared by the first byte, even a line break, so that an empty answer can be told from input
    // that has ended.
    bool ended = true;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        ended = false;
        if (c == '\n')
            break;
        line.append(static_cast<char>(c));
        if (line.size() >= MaxLineLength)
            break;
    }
    if (console) {
        // Restores the saved mode as a whole; otherwise the console would stay without echo after
        // the read.
        SetConsoleMode(input, savedMode);
        std::fputc('\n', stderr);
    }
    // Redirected text may end its lines with CR and LF, and the CR must not become part of the
    // secret.
    if (line.endsWith('\r'))
        line.chop(1);
    if (ended && line.isEmpty())
        return std::nullopt;
    return line;
}

bool ConsolePassword::inputIsTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}
