#include "FirstPaintExit.h"
#include "NQ48ConfigToolApp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    // The desktop entry's id, so that the desktop matches the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.pluvo_systems.NQ48ConfigTool"));
    FirstPaintExit::installIfRequested();
    NQ48ConfigToolApp app;
    return app.InitInstance();
}
