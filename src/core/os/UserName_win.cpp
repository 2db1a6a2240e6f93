#include "UserName.h"

#include <windows.h>

#include <iterator>

QString UserName::current()
{
    wchar_t name[257] = {};
    DWORD length = DWORD(std::size(name));
    if (!GetUserNameW(name, &length) || length == 0)
        return qEnvironmentVariable("USERNAME");
    // The length counts the closing zero.
    return QString::fromWCharArray(name, int(length) - 1);
}
