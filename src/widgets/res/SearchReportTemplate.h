#pragma once

#include "DialogTemplate.h"

// Dialog 160 "検索の詳細": what the last search did, and why a unit may be missing.
enum SearchReportDialogId : int {
    IDD_SEARCH_REPORT = 160,
    IDC_REPORT_TEXT = 1090,
    IDC_REPORT_OFFER = 1091, // select a unit outside its PC's subnet to give it an address
};

const DialogTemplate &searchReportTemplate();
