/*
 * Fetches Windows' own message texts and strips their line ends.
 */
#include "SystemError.h"

#include <windows.h>

QString SystemError::messageText(quint32 code)
{
    wchar_t buffer[MaxMessageLength + 1] = {};
    // No arguments are passed, so inserts such as %1 must be left as they stand.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        buffer, MaxMessageLength, nullptr);
    if (length == 0)
        return {};
    // System messages end with a line break of their own; the callers add theirs.
    QString text = QString::fromWCharArray(buffer, int(length));
    // Loops because the ending is a CR LF pair.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

bool SystemError::isTimeout(quint32 code)
{
    return code == ERROR_SEM_TIMEOUT;
}
