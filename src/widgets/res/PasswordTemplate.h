#pragma once

#include "DialogTemplate.h"

// Dialog 130: the search password and the one-device and MAC-address narrowing.
enum PasswordDialogId : int {
    IDD_PASSWORD = 130,
    IDC_PWD_CAPTION = 1012,
    IDC_PWD_EDIT = 1022,
    IDC_PWD_SHOW = 1023,
    IDC_PWD_SAVE = 1024,
    IDC_PWD_FORGET = 1041,
    IDC_PWD_ONE_DEVICE = 1050,
    IDC_PWD_MAC_FILTER = 1051,
    IDC_PWD_MAC = 1052,
};

const DialogTemplate &passwordTemplate();
