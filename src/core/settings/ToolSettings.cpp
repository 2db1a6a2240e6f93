#include "ToolSettings.h"

#include "SettingsStore.h"

namespace {
QString section()
{
    return QString::fromLatin1(SettingsStore::Section);
}

int readSwitch(const ToolSettingKey &key)
{
    const int value = key.read() != 0 ? 1 : 0;
    key.write(value);
    return value;
}

// Counts are read with 0 so that an absent key is written with its default.
int readCount(const ToolSettingKey &key)
{
    int value = key.read(0);
    if (value < 1) {
        value = key.defaultValue;
        key.write(value);
    }
    return value;
}
} // namespace

int ToolSettingKey::read() const
{
    return read(defaultValue);
}

int ToolSettingKey::read(int readDefault) const
{
    return SettingsStore::getProfileInt(section(), key(), readDefault);
}

void ToolSettingKey::write(int value) const
{
    SettingsStore::writeProfileInt(section(), key(), value);
}

QString ToolSettingKey::readText() const
{
    return SettingsStore::getProfileString(section(), key());
}

void ToolSettingKey::writeText(const QString &value) const
{
    SettingsStore::writeProfileString(section(), key(), value);
}

ToolSettingValues &toolSettings()
{
    static ToolSettingValues values;
    return values;
}

void loadToolSettings()
{
    ToolSettingValues &values = toolSettings();
    values.APP_SETTING_OPTION1 = readSwitch(SettingKey::APP_SETTING_OPTION1);
    values.ALL_HOST_SCAN = readSwitch(SettingKey::ALL_HOST_SCAN);
    values.MaxSendCmdLoopCount = readCount(SettingKey::MaxSendCmdLoopCount);
    values.MaxRecvLoopCount = readCount(SettingKey::MaxRecvLoopCount);

    values.RecvDelay_msec = SettingKey::RecvDelay_msec.read();
    if (values.RecvDelay_msec < 1 || values.RecvDelay_msec > 500) {
        values.RecvDelay_msec = SettingKey::RecvDelay_msec.defaultValue;
        SettingKey::RecvDelay_msec.write(values.RecvDelay_msec);
    }

    values.USE_BC_CFG = readSwitch(SettingKey::USE_BC_CFG);
    values.USE_BC_FUP = readSwitch(SettingKey::USE_BC_FUP);
}
