#pragma once

#include "DialogTemplate.h"

// The progress dialog that runs one device operation (runner/DlgProcess).
inline constexpr int IDD_PROCESS = 143;

enum DlgProcessControlId : int {
    IDC_PROCESS_TITLE = 1037,    // the operation's title
    IDC_PROCESS_DOTS = 1038,     // dot animation right after the title
    IDC_PROCESS_MESSAGE = 1025,  // the operation's message
    IDC_FIRMWARE_PERCENT = 1039, // firmware transfer: percentage
    IDC_FIRMWARE_BYTES = 1040,   // firmware transfer: bytes sent and image size
    IDC_PIN_CTS = 1041,          // pin monitor: the four line states
    IDC_PIN_DSR = 1042,
    IDC_PIN_RI = 1043,
    IDC_PIN_DCD = 1044,
    IDC_PIN_TIME = 1026, // pin monitor: time of the last report
    // IDC_OK (1): "閉じる", the pin monitor's close button
};

const DialogTemplate &dlgProcessTemplate();
