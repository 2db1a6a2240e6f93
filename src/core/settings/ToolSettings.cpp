#include "ToolSettings.h"

#include "SettingsStore.h"

namespace {
QString section()
{
    return QString::fromLatin1(SettingsStore::Section);
}

int readSwitch(SettingsStore &store, const ToolSettingKey &key)
{
    const int value = store.readInt(section(), key.key(), key.defaultValue) != 0 ? 1 : 0;
    store.writeInt(section(), key.key(), value);
    return value;
}

// Counts are read with 0 so that an absent key is written with its default.
int readCount(SettingsStore &store, const ToolSettingKey &key)
{
    int value = store.readInt(section(), key.key(), 0);
    if (value < 1) {
        value = key.defaultValue;
        store.writeInt(section(), key.key(), value);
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
    // One store for all seven keys, written once at the end and only if a key changed.
    SettingsStore store;
    ToolSettingValues &values = toolSettings();
    values.APP_SETTING_OPTION1 = readSwitch(store, SettingKey::APP_SETTING_OPTION1);
    values.ALL_HOST_SCAN = readSwitch(store, SettingKey::ALL_HOST_SCAN);
    values.MaxSendCmdLoopCount = readCount(store, SettingKey::MaxSendCmdLoopCount);
    values.MaxRecvLoopCount = readCount(store, SettingKey::MaxRecvLoopCount);

    const ToolSettingKey &delay = SettingKey::RecvDelay_msec;
    values.RecvDelay_msec = store.readInt(section(), delay.key(), delay.defaultValue);
    if (values.RecvDelay_msec < 1 || values.RecvDelay_msec > 500) {
        values.RecvDelay_msec = delay.defaultValue;
        store.writeInt(section(), delay.key(), values.RecvDelay_msec);
    }

    values.USE_BC_CFG = readSwitch(store, SettingKey::USE_BC_CFG);
    values.USE_BC_FUP = readSwitch(store, SettingKey::USE_BC_FUP);
    store.sync();
}
