#include "DlgSearchReport.h"

#include "widgets/res/SearchReportTemplate.h"

#include <QPlainTextEdit>
#include <QPushButton>

DlgSearchReport::DlgSearchReport(const QStringList &lines, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgSearchReport"));
    m_controls.build(this, searchReportTemplate());
    auto *text = m_controls.control<QPlainTextEdit>(IDC_REPORT_TEXT);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    auto *close = m_controls.control<QPushButton>(IDC_CANCEL);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    close->setFocus();
}

QString DlgSearchReport::text() const
{
    return m_controls.control<QPlainTextEdit>(IDC_REPORT_TEXT)->toPlainText();
}
