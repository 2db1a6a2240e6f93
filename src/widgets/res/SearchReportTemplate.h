#pragma once

#include "DialogTemplate.h"

// Dialog 160 "検索の詳細": what the last search did, and why a unit may be missing.
enum SearchReportDialogId : int {
    IDD_SEARCH_REPORT = 160,
    IDC_REPORT_TEXT = 1090,
};

const DialogTemplate &searchReportTemplate();
