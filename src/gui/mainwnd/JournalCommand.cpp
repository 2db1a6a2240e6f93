#include "MainCommands.h"

#include "NQ48ConfigToolDlg.h"

#include "core/protocol/ExchangeContext.h"
#include "core/protocol/Journal.h"
#include "widgets/dialogs/DlgJournal.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/StringTable.h"

void MainCommands::OnJournal()
{
    QString error;
    std::optional<Journal::Contents> contents;
    {
        const WaitService::Scope waitCursor;
        contents = Journal(m_context.journalFile).read(nullptr, error);
    }
    if (!contents) {
        MessageBoxService::windowBox(&m_window, StringTable::format(IDS_JOURNAL_NOT_READ, {error}),
                                     QMessageBox::Warning);
        return;
    }
    QStringList lines;
    for (const QJsonObject &entry : contents->entries)
        lines << Journal::entryText(entry);
    if (lines.isEmpty())
        lines << StringTable::load(IDS_JOURNAL_EMPTY);
    if (contents->skipped > 0)
        lines << StringTable::format(IDS_JOURNAL_SKIPPED, {contents->skipped});
    DlgJournal dialog(lines, &m_window);
    dialog.exec();
}
