/*
 * Names the main window and sets its starting size, with the title from the application object.
 */
#include "NQ48ConfigToolDlg.h"

#include "app/NQ48ConfigToolApp.h"

NQ48ConfigToolDlg::NQ48ConfigToolDlg(NQ48ConfigToolApp &app, QWidget *parent)
    : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("NQ48ConfigToolDlg"));
    setWindowTitle(m_app.m_strWindowTitle);
    resize(640, 420);
}
