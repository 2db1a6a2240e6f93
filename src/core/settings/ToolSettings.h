#pragma once

#include <QString>
#include <array>
#include <limits>

struct SettingRange
{
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();

    constexpr bool contains(int value) const { return value >= minimum && value <= maximum; }
};

// Every key of the tool settings store, once: name, kind, the default that a reader
// uses when the key is absent, and for numbers the values that start-up keeps (others
// are replaced by the default) and the values the tool settings dialog accepts.
struct ToolSettingKey
{
    enum class Kind { Integer, Text };

    const char *name;
    Kind kind;
    int defaultValue = 0; // integers only; texts default to empty
    SettingRange valid{};
    SettingRange editable{};

    QString key() const { return QString::fromLatin1(name); }
    int read() const;                // integer keys, with the table's default
    int read(int readDefault) const; // integer keys, with another default
    int readValid() const;           // integer keys; the default for a value out of range
    void write(int value) const;
    QString readText() const;                   // text keys
    void writeText(const QString &value) const; // null text removes the key
};

namespace SettingKey {
using Kind = ToolSettingKey::Kind;
inline constexpr int NoLimit = std::numeric_limits<int>::max();
inline constexpr ToolSettingKey MaxSendCmdLoopCount{
    "MaxSendCmdLoopCount", Kind::Integer, 10, {1, NoLimit}, {5, 60}};
inline constexpr ToolSettingKey MaxRecvLoopCount{
    "MaxRecvLoopCount", Kind::Integer, 60, {1, NoLimit}, {10, 120}};
inline constexpr ToolSettingKey RecvDelay_msec{
    "RecvDelay_msec", Kind::Integer, 20, {1, 500}, {16, 100}};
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
// The most units the window's search lists; it ends there.
inline constexpr ToolSettingKey MaxDevices{"MaxDevices", Kind::Integer, 16, {1, 1024}, {1, 1024}};
// Unicast addresses and CIDR ranges that the search asks beside its broadcast.
inline constexpr ToolSettingKey SearchTargets{"SearchTargets", Kind::Text, 0};
// Datagrams per second of a sweep of the search targets.
inline constexpr ToolSettingKey TargetRate{
    "TargetRate", Kind::Integer, 200, {1, 10000}, {10, 1000}};
// The language of the window: 0 the user's locale, 1 Japanese, 2 English; read at start-up.
inline constexpr ToolSettingKey Language{"Language", Kind::Integer, 0, {0, 2}, {0, 2}};

inline constexpr std::array All{
    &MaxSendCmdLoopCount, &MaxRecvLoopCount, &RecvDelay_msec, &ALL_HOST_SCAN,
    &HOST_ADAPTERNAME,    &HOST_IP,          &HOST_DESC,      &APP_SETTING_OPTION1,
    &USE_BC_CFG,          &USE_BC_FUP,       &PinMonitor,     &MaskSetting,
    &OneDevice,           &SearchMacFlag,    &SearchMacAdrs,  &SaveFlag,
    &SavePassword,        &PasswordShow,     &MaxDevices,     &SearchTargets,
    &TargetRate,          &Language,
};
} // namespace SettingKey

// The values that the device exchanges read, as a snapshot in their context. The UI
// thread writes them only while no exchange runs.
struct ToolSettingValues
{
    int MaxSendCmdLoopCount = SettingKey::MaxSendCmdLoopCount.defaultValue;
    int MaxRecvLoopCount = SettingKey::MaxRecvLoopCount.defaultValue;
    int RecvDelay_msec = SettingKey::RecvDelay_msec.defaultValue;
    int ALL_HOST_SCAN = SettingKey::ALL_HOST_SCAN.defaultValue;
    int USE_BC_CFG = SettingKey::USE_BC_CFG.defaultValue;
    int USE_BC_FUP = SettingKey::USE_BC_FUP.defaultValue;
    int APP_SETTING_OPTION1 = SettingKey::APP_SETTING_OPTION1.defaultValue;
    bool maskSetting = SettingKey::MaskSetting.defaultValue > 0;
};

// Reads the seven start-up keys into values, replaces values out of range and writes
// back the keys whose stored value differs from the one in use (one store write at most).
void loadToolSettings(ToolSettingValues &values);
