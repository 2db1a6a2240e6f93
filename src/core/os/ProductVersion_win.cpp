/*
 * Follows the version resource step by step: program path, resource block, translation table, then
 * the text for that translation. Any step that fails gives an empty string.
 */
#include "ProductVersion.h"

#include <windows.h>

#include <vector>

// Reads "ProductVersion" of the first language and code page in the program
// file's version resource.
QString ProductVersion::text()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A path that does not fit is cut and reported with the full buffer size.
    if (length == 0 || length >= MAX_PATH)
        return {};
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0)
        return {};
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(path, 0, size, data.data()))
        return {};
    struct Translation
    {
        WORD language;
        WORD codePage;
    };
    // VerQueryValueW() sets pointers into data, so data must outlive translation and version.
    Translation *translation = nullptr;
    UINT translationSize = 0;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void **>(&translation), &translationSize) ||
        translationSize < sizeof(Translation))
        return {};
    wchar_t query[64];
    // The language fills the high four digits and the code page the low four: 0x0409 and 0x04B0
    // give 040904b0.
    swprintf(query, 64, L"\\StringFileInfo\\%08x\\%ls",
             (static_cast<unsigned>(translation->language) << 16) | translation->codePage,
             L"ProductVersion");
    wchar_t *version = nullptr;
    UINT versionLength = 0;
    if (!VerQueryValueW(data.data(), query, reinterpret_cast<void **>(&version), &versionLength) ||
        versionLength == 0)
        return {};
    return QString::fromWCharArray(version);
}
