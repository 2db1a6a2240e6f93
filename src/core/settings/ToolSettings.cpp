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

// A value outside the key's valid range is replaced by its default in the store too.
int readValid(SettingsStore &store, const ToolSettingKey &key, int readDefault)
{
    int value = store.readInt(section(), key.key(), readDefault);
    if (!key.valid.contains(value)) {
        value = key.defaultValue;
        store.writeInt(section(), key.key(), value);
    }
    return value;
}

// Counts are read with 0 so that an absent key is written with its default.
int readCount(SettingsStore &store, const ToolSettingKey &key)
{
    return readValid(store, key, 0);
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

int ToolSettingKey::readValid() const
{
    const int value = read();
    return valid.contains(value) ? value : defaultValue;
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

void loadToolSettings(ToolSettingValues &values)
{
    // One store for all seven keys, written once at the end and only if a key changed.
    SettingsStore store;
    values.APP_SETTING_OPTION1 = readSwitch(store, SettingKey::APP_SETTING_OPTION1);
    values.ALL_HOST_SCAN = readSwitch(store, SettingKey::ALL_HOST_SCAN);
    values.MaxSendCmdLoopCount = readCount(store, SettingKey::MaxSendCmdLoopCount);
    values.MaxRecvLoopCount = readCount(store, SettingKey::MaxRecvLoopCount);

    values.RecvDelay_msec =
        readValid(store, SettingKey::RecvDelay_msec, SettingKey::RecvDelay_msec.defaultValue);

    values.USE_BC_CFG = readSwitch(store, SettingKey::USE_BC_CFG);
    values.USE_BC_FUP = readSwitch(store, SettingKey::USE_BC_FUP);
    store.sync();
}
