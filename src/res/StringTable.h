#pragma once

#include <QString>

// The tool's texts, loaded by number (103 to 163).
class StringTable
{
public:
    // Empty for a number that the table does not hold.
    static QString load(int id);
};

// Numbers of the string table.
enum StringId : int {
    IDS_SOCKET_INIT_FAILED = 103,
    IDS_APP_TITLE = 108,
};
