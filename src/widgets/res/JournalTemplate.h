#pragma once

#include "DialogTemplate.h"

// Dialog 162 "作業記録": the user's journal of writes, firmware updates and resets.
enum JournalDialogId : int {
    IDD_JOURNAL = 162,
    IDC_JOURNAL_TEXT = 1092,
};

const DialogTemplate &journalTemplate();
