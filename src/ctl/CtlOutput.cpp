/*
 * Writes to standard output with a flush after each write, and keeps the first failure in a
 * file-wide variable until finish() turns it into text.
 */
#include "CtlOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
int firstError = 0;

void check(bool ok)
{
    // EIO stands in when errno was left at 0, which would otherwise read as no error.
    if (!ok && firstError == 0)
        firstError = errno != 0 ? errno : EIO;
}
} // namespace

void CtlOutput::text(const QByteArray &text)
{
    errno = 0;
    check(std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout) ==
          std::size_t(text.size()));
    check(std::fflush(stdout) == 0);
}

void CtlOutput::line(const QByteArray &text)
{
    CtlOutput::text(text + '\n');
}

QString CtlOutput::finish()
{
    errno = 0;
    check(std::fflush(stdout) == 0 && !std::ferror(stdout));
    if (firstError == 0)
        return QString();
    return QStringLiteral("cannot write the output: %1")
        .arg(QString::fromLocal8Bit(std::strerror(firstError)));
}
