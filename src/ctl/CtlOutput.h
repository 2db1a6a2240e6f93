#pragma once

#include <QByteArray>
#include <QString>

// Standard output of nq48ctl. A write that fails (a full disk, a closed pipe) must not
// pass for success: the first error is kept and finish() reports it.
class CtlOutput
{
public:
    static void line(const QByteArray &text);
    static void text(const QByteArray &text);
    // Flushes; the error text of the first failed write, empty when all went out.
    static QString finish();
};
