/*
 * Wraps a single command run in the process's start-up and shutdown, with one ExchangeContext
 * shared by the command and the signal handling. The device table is released and the sockets are
 * closed after the command returns, and the exit status is settled last, once the output has been
 * finished.
 */
#include "CtlApplication.h"
#include "CtlOutput.h"
#include "CtlSession.h"

#include "core/os/ProcessHardening.h"
#include "core/os/ProductVersion.h"
#include "core/os/SocketLibrary.h"
#include "core/os/TerminationSignals.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/Journal.h"
#include "core/protocol/KnownUnits.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Before anything can hold the search password.
    ProcessHardening::disableCoreDumps();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nq48ctl"));
    QCoreApplication::setApplicationVersion(ProductVersion::text());
    if (!SocketLibrary::startup()) {
        std::fputs("nq48ctl: the socket library could not be started\n", stderr);
        return 1;
    }
    // Ctrl+C asks the running exchange to stop, as the progress dialog's stop does.
    ExchangeContext context;
    context.knownUnitsFile = KnownUnits::userCacheFile();
    context.journalFile = Journal::userDataFile();
    // The handler gets a pointer into context, which lives in main() and so outlasts the command
    // run below.
    TerminationSignals::install(&context.AbortFlag, nullptr, nullptr);
    CtlApplication ctl(context);
    int status = ctl.run(app.arguments());
    context.ReleaseDeviceTable();
    SocketLibrary::cleanup();
    // A failed output turns a status of 0 into ExitFailed, while a command that had already failed
    // keeps its own code.
    const QString outputError = CtlOutput::finish();
    if (!outputError.isEmpty()) {
        std::fprintf(stderr, "nq48ctl: %s\n", qPrintable(outputError));
        if (status == 0)
            status = CtlSession::ExitFailed;
    }
    return status;
}
