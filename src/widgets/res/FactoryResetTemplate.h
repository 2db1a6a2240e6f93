#pragma once

#include "DialogTemplate.h"

// Dialog 153 "NQ48 の初期化": the MAC address of the device to reset.
enum FactoryResetDialogId : int {
    IDD_FACTORY_RESET = 153,
    IDC_FRESET_ICON = 1043,
    IDC_FRESET_PROMPT = 1044,
    IDC_FRESET_MAC = 1046,
};

const DialogTemplate &factoryResetTemplate();
