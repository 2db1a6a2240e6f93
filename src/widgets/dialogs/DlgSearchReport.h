#pragma once

#include "widgets/builder/DialogBuilder.h"

#include <QDialog>
#include <QStringList>

// "検索の詳細": the lines of the last search's report, read-only, and a close button.
class DlgSearchReport final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DlgSearchReport)

public:
    // offer, when not empty, is the text of a button that ends the dialog with
    // IDC_REPORT_OFFER (the caller then shows the unit whose address needs changing).
    explicit DlgSearchReport(const QStringList &lines, const QString &offer = QString(),
                             QWidget *parent = nullptr);

    QString text() const;

private:
    DialogBuilder m_controls;
};
