#pragma once

#include "DialogTemplate.h"

// Dialog 155 "古いファームウェア": the notice for a device with old firmware.
enum NoticeOldFwDialogId : int {
    IDD_NOTICE_OLD_FW = 155,
    IDC_OLDFW_SILENCE = 1047,
    IDC_OLDFW_TEXT = 1048,
    IDC_OLDFW_ICON = 1049,
};

const DialogTemplate &noticeOldFwTemplate();
