#pragma once

#include <QString>
#include <array>

// Every key of the tool settings store, once: name, kind and the default that a
// reader uses when the key is absent.
struct ToolSettingKey
{
    enum class Kind { Integer, Text };

    const char *name;
    Kind kind;
    int defaultValue; // integers only; texts default to empty

    QString key() const { return QString::fromLatin1(name); }
    int read() const;                // integer keys, with the table's default
    int read(int readDefault) const; // integer keys, with another default
    void write(int value) const;
    QString readText() const;                   // text keys
    void writeText(const QString &value) const; // null text removes the key
};

namespace SettingKey {
using Kind = ToolSettingKey::Kind;
inline constexpr ToolSettingKey MaxSendCmdLoopCount{"MaxSendCmdLoopCount", Kind::Integer, 10};
inline constexpr ToolSettingKey MaxRecvLoopCount{"MaxRecvLoopCount", Kind::Integer, 60};
inline constexpr ToolSettingKey RecvDelay_msec{"RecvDelay_msec", Kind::Integer, 20};
inline constexpr ToolSettingKey ALL_HOST_SCAN{"ALL_HOST_SCAN", Kind::Integer, 1};
inline constexpr ToolSettingKey HOST_ADAPTERNAME{"HOST_ADAPTERNAME", Kind::Text, 0};
inline constexpr ToolSettingKey HOST_IP{"HOST_IP", Kind::Text, 0};
inline constexpr ToolSettingKey HOST_DESC{"HOST_DESC", Kind::Text, 0};
inline constexpr ToolSettingKey APP_SETTING_OPTION1{"APP_SETTING_OPTION1", Kind::Integer, 0};
inline constexpr ToolSettingKey USE_BC_CFG{"USE_BC_CFG", Kind::Integer, 1};
inline constexpr ToolSettingKey USE_BC_FUP{"USE_BC_FUP", Kind::Integer, 0};
inline constexpr ToolSettingKey PinMonitor{"PinMonitor", Kind::Integer, 0};
inline constexpr ToolSettingKey MaskSetting{"MaskSetting", Kind::Integer, 0};
inline constexpr ToolSettingKey OneDevice{"OneDevice", Kind::Integer, 0};
inline constexpr ToolSettingKey SearchMacFlag{"SearchMacFlag", Kind::Integer, 0};
inline constexpr ToolSettingKey SearchMacAdrs{"SearchMacAdrs", Kind::Text, 0};
inline constexpr ToolSettingKey SaveFlag{"SaveFlag", Kind::Integer, 0};
inline constexpr ToolSettingKey SavePassword{"SavePassword", Kind::Text, 0};
inline constexpr ToolSettingKey PasswordShow{"PasswordShow", Kind::Integer, 0};

inline constexpr std::array All{
    &MaxSendCmdLoopCount, &MaxRecvLoopCount, &RecvDelay_msec, &ALL_HOST_SCAN,
    &HOST_ADAPTERNAME,    &HOST_IP,          &HOST_DESC,      &APP_SETTING_OPTION1,
    &USE_BC_CFG,          &USE_BC_FUP,       &PinMonitor,     &MaskSetting,
    &OneDevice,           &SearchMacFlag,    &SearchMacAdrs,  &SaveFlag,
    &SavePassword,        &PasswordShow,
};

// Ranges that the tool settings dialog accepts (start-up is more lenient).
inline constexpr int MaxSendCmdLoopCountMin = 5, MaxSendCmdLoopCountMax = 60;
inline constexpr int MaxRecvLoopCountMin = 10, MaxRecvLoopCountMax = 120;
inline constexpr int RecvDelayMin = 16, RecvDelayMax = 100;
} // namespace SettingKey

// The process-wide values that the device exchanges read. The UI thread writes them
// only while no exchange runs.
struct ToolSettingValues
{
    int MaxSendCmdLoopCount = 10;
    int MaxRecvLoopCount = 60;
    int RecvDelay_msec = 20;
    int ALL_HOST_SCAN = 1;
    int USE_BC_CFG = 1;
    int USE_BC_FUP = 0;
    int APP_SETTING_OPTION1 = 0;
    bool maskSetting = false;
};

ToolSettingValues &toolSettings();

// Reads the seven start-up keys, replaces values out of range and writes them back.
void loadToolSettings();
