#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class QSettings;

// The per-user tool settings store: vendor "Pluvo Systems", application
// "NQ48ConfigTool", everything under one section. Values are 32-bit integers or
// texts; a missing key, or a value of the other type, reads as the caller's default.
//
// The static calls open the store for one access. An instance holds it open for a run
// of accesses (start-up): its writes stay in memory until sync(), which writes the
// store once, and only if a value changed. Either way a key that already holds the
// value written is left alone, so a store that needs no change is never rewritten.
class SettingsStore final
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

    SettingsStore();
    ~SettingsStore(); // syncs what sync() has not
    Q_DISABLE_COPY_MOVE(SettingsStore)

    int readInt(const QString &section, const QString &key, int defaultValue) const;
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = {}) const;
    // Integers stay integers where the store has types (the registry's REG_DWORD).
    void writeInt(const QString &section, const QString &key, int value);
    // A null value removes the key.
    void writeString(const QString &section, const QString &key, const QString &value);
    // False when the store could not be read or written.
    bool sync();

private:
    std::unique_ptr<QSettings> m_settings;
    bool m_bChanged = false;
};
