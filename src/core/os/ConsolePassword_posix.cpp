/*
 * Reads one line byte by byte from standard input, with the terminal's echo switched off around
 * the loop if there is a terminal. The prompt goes to standard error, which keeps standard output
 * free for the program's results.
 */
#include "ConsolePassword.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

std::optional<QByteArray> ConsolePassword::read(const QString &prompt)
{
    const bool terminal = ::isatty(STDIN_FILENO) == 1;
    termios saved = {};
    if (terminal) {
        std::fputs(qPrintable(prompt), stderr);
        std::fflush(stderr);
        if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            // Only the echo is switched off; line editing such as backspace still works. TCSAFLUSH
            // also discards what was typed before the prompt.
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    QByteArray line;
    // Stays true only if the very first read meets the end of input. An empty line therefore gives
    // an empty array, not nullopt.
    bool ended = true;
    for (int c = std::getchar(); c != EOF; c = std::getchar()) {
        ended = false;
        if (c == '\n')
            break;
        line.append(static_cast<char>(c));
        // The rest of a longer line stays unread: of 300 characters the first 256 are returned,
        // and the next read starts at the 257th.
        if (line.size() >= MaxLineLength)
            break;
    }
    if (terminal) {
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter key was not echoed, so the cursor is still on the prompt's line.
        std::fputc('\n', stderr);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    if (ended && line.isEmpty())
        return std::nullopt;
    return line;
}

bool ConsolePassword::inputIsTerminal()
{
    return ::isatty(STDIN_FILENO) == 1;
}
