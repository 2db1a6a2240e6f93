#pragma once

#include <QString>

// The per-user tool settings store: vendor "Pluvo Systems", application
// "NQ48ConfigTool", everything under one section. Values are 32-bit integers or
// texts; a missing key, or a value of the other type, reads as the caller's default.
class SettingsStore
{
public:
    static constexpr auto Vendor = "Pluvo Systems";
    static constexpr auto Application = "NQ48ConfigTool";
    static constexpr auto Section = "Setting";

    static int getProfileInt(const QString &section, const QString &key, int defaultValue);
    static bool writeProfileInt(const QString &section, const QString &key, int value);
    static QString getProfileString(const QString &section, const QString &key,
                                    const QString &defaultValue = {});
    // A null value removes the key.
    static bool writeProfileString(const QString &section, const QString &key,
                                   const QString &value);

    // Points the store at an INI file instead of the user's own store (tests, tools).
    // An empty path goes back to the native per-user store.
    static void redirectTo(const QString &iniFile);
    static QString redirectedTo();
};
