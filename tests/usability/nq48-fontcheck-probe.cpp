// nq48-fontcheck-probe: runs the tool's start-up with scripted message boxes and no main
// window, and prints each message box text it raised, one per record ending in a line
// "--". tst_nojapanesefont runs it under a font configuration of its own.

#include "GuiSeams.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "widgets/platform/MessageBoxService.h"

#include <QApplication>
#include <QDialog>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    GuiSeams seams;
    seams.scriptMessageBoxes();
    NQ48ConfigToolApp app;
    app.setMainWindowFactory([](NQ48ConfigToolApp &) { return std::unique_ptr<QDialog>(); });
    app.setSocketStartup([] { return true; });
    app.setInstanceName(QStringLiteral("nq48-fontcheck-probe"));
    const int status = app.InitInstance();
    for (const MessageBoxService::Request &request : MessageBoxService::takeShown())
        std::printf("%s\n--\n", qUtf8Printable(request.text));
    return status;
}
