#include "DlgSearchReport.h"

#include "widgets/res/SearchReportTemplate.h"

#include <QPlainTextEdit>
#include <QPushButton>

DlgSearchReport::DlgSearchReport(const QStringList &lines, const QString &offer, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DlgSearchReport"));
    m_controls.build(this, searchReportTemplate());
    auto *text = m_controls.control<QPlainTextEdit>(IDC_REPORT_TEXT);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    // No caption stands beside the text; a screen reader names it as the window does.
    text->setAccessibleName(windowTitle());
    auto *close = m_controls.control<QPushButton>(IDC_CANCEL);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    if (!offer.isEmpty()) {
        auto *button = m_controls.control<QPushButton>(IDC_REPORT_OFFER);
        button->setText(offer);
        button->show();
        connect(button, &QPushButton::clicked, this, [this] { done(IDC_REPORT_OFFER); });
    }
    close->setFocus();
}

QString DlgSearchReport::text() const
{
    return m_controls.control<QPlainTextEdit>(IDC_REPORT_TEXT)->toPlainText();
}
