#pragma once

#include "DialogTemplate.h"

// Dialog 163 "複数台の操作": the units of the last search in a table to choose from, the
// operations on the chosen ones, their preview and report.
enum FleetDialogId : int {
    IDD_FLEET = 163,
    IDC_FLEET_FILTER_CAPTION = 1093,
    IDC_FLEET_FILTER = 1094,
    IDC_FLEET_SELECT_ALL = 1095,
    IDC_FLEET_SELECT_NONE = 1096,
    IDC_FLEET_COPY = 1097,   // the chosen rows (or all) as tab-separated text
    IDC_FLEET_EXPORT = 1098, // the same as a CSV file
    IDC_FLEET_SEARCH = 1099, // the main window's search, then the table anew
    IDC_FLEET_LIST_CAPTION = 1100,
    IDC_FLEET_LIST = 1101,
    IDC_FLEET_CHOSEN = 1102, // how many units are chosen
    IDC_FLEET_OPERATIONS = 1103,
    IDC_FLEET_TEMPLATE = 1104,
    IDC_FLEET_ADDRESSES = 1105,
    IDC_FLEET_FIRMWARE = 1106,
    IDC_FLEET_BACKUP = 1107,
    IDC_FLEET_RESET = 1108,
    IDC_FLEET_REPLACE = 1109,
    IDC_FLEET_MAX_FAILURES_CAPTION = 1110,
    IDC_FLEET_MAX_FAILURES = 1111,
    IDC_FLEET_PARALLEL_CAPTION = 1112,
    IDC_FLEET_PARALLEL = 1113,
    IDC_FLEET_TEXT_CAPTION = 1114,
    IDC_FLEET_TEXT = 1115, // the preview of a plan, then the report of its run
    IDC_FLEET_APPLY = 1116,
    IDC_FLEET_COPY_TEXT = 1117,
};

const DialogTemplate &fleetTemplate();
