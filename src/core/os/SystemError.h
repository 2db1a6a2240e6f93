#pragma once

#include <QString>

// Texts of the operating system's error codes (errno values on POSIX, GetLastError()
// codes on Windows).
class SystemError
{
public:
    static constexpr int MaxMessageLength = 256;

    // The system's message for the code, cut to MaxMessageLength characters; empty
    // when the system has no message for it.
    static QString messageText(quint32 code);
    // The platform's time-out code, which gets a text of its own.
    static bool isTimeout(quint32 code);
};
