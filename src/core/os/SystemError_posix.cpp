#include "SystemError.h"

#include <cerrno>
#include <cstring>

QString SystemError::messageText(quint32 code)
{
    if (code == 0 || code > 4095)
        return {};
    char buffer[512] = {};
    // The GNU variant may return a static text instead of filling the buffer.
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
    const char *text = strerror_r(int(code), buffer, sizeof buffer);
#else
    const char *text = strerror_r(int(code), buffer, sizeof buffer) == 0 ? buffer : nullptr;
#endif
    if (!text || !*text)
        return {};
    const QString message = QString::fromLocal8Bit(text);
    // What the C library says for codes it does not know.
    if (message.startsWith(QLatin1String("Unknown error")))
        return {};
    return message.left(MaxMessageLength);
}

bool SystemError::isTimeout(quint32 code)
{
    return code == quint32(ETIMEDOUT);
}
