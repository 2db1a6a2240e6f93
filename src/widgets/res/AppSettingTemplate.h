#pragma once

#include "DialogTemplate.h"

// Dialog 157 "ツール設定": the interface choice, the exchange counts and delay, the search
// reach and the language of the window.
enum AppSettingControlId : int {
    IDD_APP_SETTING = 157,
    IDC_APPSET_CURRENT = 1052,         // current choice as stored, read-only
    IDC_APPSET_HOST_GROUP = 1053,      // "ネットワークホストの選択"
    IDC_APPSET_CURRENT_CAPTION = 1054, // "現在の選択："
    IDC_APPSET_HOST_IP = 1055,
    IDC_APPSET_ADAPTERS = 1056,
    IDC_APPSET_HOST_IP_CAPTION = 1057,
    IDC_APPSET_MAC_CAPTION = 1058,
    IDC_APPSET_TYPE = 1059,
    IDC_APPSET_MAC = 1060,
    IDC_APPSET_RESCAN = 1061,
    IDC_APPSET_NOTE = 1062,
    IDC_APPSET_SEND_COUNT_CAPTION = 1063,
    IDC_APPSET_RECV_COUNT_CAPTION = 1065,
    IDC_APPSET_RECV_DELAY_CAPTION = 1066,
    IDC_APPSET_SEND_COUNT_RANGE = 1067,
    IDC_APPSET_RECV_COUNT_RANGE = 1068,
    IDC_APPSET_RECV_DELAY_RANGE = 1069,
    IDC_APPSET_RECV_COUNT = 1071,
    IDC_APPSET_RECV_DELAY = 1072,
    IDC_APPSET_SEND_COUNT = 1073,
    IDC_APPSET_DEFAULTS = 1022,
    IDC_APPSET_REACH_GROUP = 1080, // "検索の範囲"
    IDC_APPSET_TARGETS_CAPTION = 1081,
    IDC_APPSET_TARGETS = 1082, // unicast addresses and ranges, comma-separated
    IDC_APPSET_TARGETS_EXAMPLE = 1083,
    IDC_APPSET_TARGET_RATE_CAPTION = 1084,
    IDC_APPSET_TARGET_RATE = 1085,
    IDC_APPSET_TARGET_RATE_RANGE = 1086,
    IDC_APPSET_MAX_DEVICES_CAPTION = 1087,
    IDC_APPSET_MAX_DEVICES = 1088,
    IDC_APPSET_MAX_DEVICES_RANGE = 1089,
    IDC_APPSET_LANGUAGE_GROUP = 1090, // "表示言語"
    IDC_APPSET_LANGUAGE = 1091,       // automatic, Japanese, English: SettingKey::Language
    IDC_APPSET_LANGUAGE_NOTE = 1092,
};

const DialogTemplate &appSettingTemplate();
