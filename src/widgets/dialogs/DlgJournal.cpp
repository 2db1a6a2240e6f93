/*
 * Fills a read-only view once, at construction; entries made while it is open do not appear.
 */
#include "DlgJournal.h"

#include "widgets/res/JournalTemplate.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

DlgJournal::DlgJournal(const QStringList &lines, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgJournal"));
    m_controls.build(this, journalTemplate());
    auto *text = m_controls.control<QPlainTextEdit>(IDC_JOURNAL_TEXT);
    // Without wrapping, a long entry still takes one line.
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    // Must follow setPlainText(), which gives the scroll bar its range.
    text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
    auto *close = m_controls.control<QPushButton>(IDC_CANCEL);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    close->setFocus();
}

QString DlgJournal::text() const
{
    return m_controls.control<QPlainTextEdit>(IDC_JOURNAL_TEXT)->toPlainText();
}
