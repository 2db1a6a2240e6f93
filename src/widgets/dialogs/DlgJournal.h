#pragma once

#include "widgets/builder/DialogBuilder.h"

#include <QDialog>
#include <QStringList>

// "作業記録": the journal's entries, one line each, read-only, the newest in view.
class DlgJournal final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DlgJournal)

public:
    explicit DlgJournal(const QStringList &lines, QWidget *parent = nullptr);

    QString text() const;

private:
    DialogBuilder m_controls;
};
