#pragma once

#include <QString>
#include <QVariantList>

// The tool's texts, loaded by number (103 to 163, and from 170 the sentences that
// several messages share). Texts that are printf patterns
// (%u, %d, %02X, %s) are filled with format(), which never reads past the values given.
class StringTable
{
public:
    // Empty for a number that the table does not hold.
    static QString load(int id);

    // load(id) filled by formatPattern().
    static QString format(int id, const QVariantList &values);

    // Fills a printf-style pattern: %d %i %u %x %X %c %s with flags "-0", a width and
    // (for %s) a precision, and %%. Numbers convert as a 32-bit C int would (%u and %X of -1 give
    // 4294967295 and FFFFFFFF). A conversion without a value left is copied unchanged.
    static QString formatPattern(const QString &pattern, const QVariantList &values);
};

// Numbers of the string table.
enum StringId : int {
    IDS_SOCKET_INIT_FAILED = 103,
    IDS_LIST_COLUMN_NO = 104,
    IDS_LIST_COLUMN_MAC = 105,
    IDS_LIST_COLUMN_BLANK = 106,
    IDS_APP_TITLE = 108,
    IDS_PASSWORD_CAPTION = 109,
    IDS_SEARCH_EXECUTE = 114,
    IDS_PLEASE_WAIT = 115,
    IDS_SELECTED_NO = 117,
    IDS_DISCONNECT_EXPLANATION = 118,
    IDS_KEEPALIVE_EXPLANATION = 119,
    IDS_SELECT_DEVICE = 120,
    IDS_FIRMWARE_UPDATE_NOTE = 122,
    IDS_WRITING_FIRMWARE = 123,
    IDS_SEARCHING = 124,
    IDS_TAB_NETWORK = 126,
    IDS_TAB_SERIAL = 127,
    IDS_TAB_OPTION = 128,
    IDS_WRITING_CONFIG = 129,
    IDS_CONFIG_WRITTEN = 130,
    IDS_CONFIG_SEND_FAILED = 131,
    IDS_FIRMWARE_UPDATED = 132,
    IDS_FIRMWARE_UPDATE_FAILED = 133,
    IDS_SELECT_FIRMWARE_FILE = 134,
    IDS_ERROR_OCCURRED = 135,
    IDS_PIN_MONITOR = 136,
    IDS_INVALID_FIRMWARE_FILE = 137,
    IDS_FACTORY_RESETTING = 138,
    IDS_MENU_FACTORY_RESET = 139,
    IDS_CONFIRM_FACTORY_RESET = 140,
    IDS_CONFIRM_EXIT_MODIFIED = 141,
    IDS_FACTORY_RESET_DONE = 142,
    IDS_FACTORY_RESET_FAILED = 143,
    IDS_CONFIRM_SELECT_MODIFIED = 144,
    IDS_FIRMWARE_ABORTED = 145,
    IDS_OLD_FIRMWARE_NOTICE = 148,
    IDS_FACTORY_RESET_PROMPT = 149,
    IDS_SCAN_ALL = 150,
    IDS_MENU_TOOL_SETTINGS = 151,
    IDS_ESC_TO_ABORT = 152,
    IDS_NO_DEVICE_FOUND = 153,
    IDS_NETWORK_PROBLEM = 154,
    IDS_ABORTED = 155,
    IDS_NO_REPLY = 156,
    IDS_SEND_FAILED = 157,
    IDS_CONFIRM_FIRMWARE_UPDATE = 158,
    IDS_CONFIRM_PROCEED = 159,
    IDS_CANNOT_CONNECT = 160,
    IDS_CHECK_MAC_ADDRESS = 161,
    IDS_CHECK_FIRMWARE_VERSION = 162,
    IDS_INVALID_MAC_ADDRESS = 163,
    IDS_ADAPTER_NOT_CONNECTED = 170,
    IDS_ADAPTER_ADDRESS_INVALID = 171,
    IDS_SEARCH_CAP_REACHED = 172,
    IDS_SEARCH_TARGET_PROBLEM = 173,
    IDS_TARGET_NOT_AN_ADDRESS = 174,
    IDS_TARGET_RANGE_TOO_LARGE = 175,
    IDS_TARGET_TOO_MANY = 176,
    IDS_TARGET_PC_ADDRESS = 177,
    IDS_TARGET_MULTICAST = 178,
    IDS_TARGET_BROADCAST = 179,
    IDS_TARGET_RESERVED = 180,
    IDS_UNICAST_INSTEAD = 181,
    IDS_MENU_SEARCH_REPORT = 182,
    IDS_OFFER_NEW_ADDRESS = 183,
    IDS_JOURNAL_NOT_WRITTEN = 184,
    IDS_MENU_JOURNAL = 185,
    IDS_JOURNAL_NOT_READ = 186,
    IDS_JOURNAL_EMPTY = 187,
    IDS_JOURNAL_SKIPPED = 188,
};
