#include "NQ48ConfigToolApp.h"

#include "core/os/ProcessHardening.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before anything can hold the search password.
    ProcessHardening::disableCoreDumps();
    QApplication application(argc, argv);
    NQ48ConfigToolApp app;
    return app.InitInstance();
}
