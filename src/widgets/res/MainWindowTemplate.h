#pragma once

#include "DialogTemplate.h"

// Dialog 102, the main window: the device list, the selected device's number and
// firmware version, the tab control with the three pages and the command buttons.
enum MainWindowControlId : int {
    IDD_NQ48CONFIGTOOL_DIALOG = 102,
    IDI_APP_ICON = 128,
    IDC_DEVICE_LIST = 1000,
    IDC_SEARCH = 1013,
    IDC_WRITE_SETTINGS = 1014,
    IDC_FIRMWARE_UPDATE = 1015,
    IDC_PIN_MONITOR = 1016,
    IDC_VERSION_LABEL = 1021,
    IDC_SELECTION_TEXT = 1023,
    IDC_VERSION_DISPLAY = 1024,
    IDC_PAGE_TABS = 1033,
    IDC_RESULT_GROUP = 1034,
    IDC_VERSION_FRAME = 1036,
    IDC_SEPARATOR_1 = 1038,
    IDC_SEPARATOR_2 = 1039,
};

// System menu commands of the main window.
enum MainWindowMenuId : int {
    IDM_FACTORY_RESET = 1111,
    IDM_TOOL_SETTINGS = 1112,
    IDM_SEARCH_REPORT = 1113,
    IDM_JOURNAL = 1114,
    IDM_FLEET = 1115,
};

const DialogTemplate &mainWindowTemplate();
