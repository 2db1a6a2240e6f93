#include "NQ48ConfigToolApp.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    NQ48ConfigToolApp app;
    return app.InitInstance();
}
