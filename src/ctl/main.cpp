#include "CtlApplication.h"

#include "core/os/SocketLibrary.h"
#include "core/os/TerminationSignals.h"
#include "core/protocol/SharedState.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nq48ctl"));
    if (!SocketLibrary::startup()) {
        std::fputs("nq48ctl: the socket library could not be started\n", stderr);
        return 1;
    }
    // Ctrl+C asks the running exchange to stop, as the progress dialog's stop does.
    TerminationSignals::install(&AbortFlag, nullptr, nullptr);
    CtlApplication ctl;
    const int status = ctl.run(app.arguments());
    ReleaseDeviceTable();
    SocketLibrary::cleanup();
    return status;
}
