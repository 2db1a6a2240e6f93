/*
 * The main window's class, which borrows the application object by reference without owning it.
 */
#pragma once

#include <QDialog>

class NQ48ConfigToolApp;

// The main window.
class NQ48ConfigToolDlg : public QDialog
{
    Q_OBJECT

public:
    explicit NQ48ConfigToolDlg(NQ48ConfigToolApp &app, QWidget *parent = nullptr);

private:
    NQ48ConfigToolApp &m_app;
};
