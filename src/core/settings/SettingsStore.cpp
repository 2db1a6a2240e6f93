/*
 * Reads and writes integers and texts through QSettings, treating a value of the wrong type as
 * absent. Opening picks either the redirect file or the native per-user store, under a mutex
 * because that choice is shared by the whole process. Writers compare with the stored value first
 * and set the changed flag only on a real difference; sync() flushes when that flag is set, and
 * the destructor calls it as a last resort. The static calls wrap a short-lived instance around
 * one access.
 */
#include "SettingsStore.h"

#include <QMutex>
#include <QSettings>
#include <memory>

namespace {

// Guards redirectFile, which any thread opening a store reads.
QMutex redirectMutex;
QString redirectFile;

std::unique_ptr<QSettings> openStore()
{
    QMutexLocker lock(&redirectMutex);
    if (!redirectFile.isEmpty())
        return std::make_unique<QSettings>(redirectFile, QSettings::IniFormat);
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QString::fromLatin1(SettingsStore::Vendor),
                                       QString::fromLatin1(SettingsStore::Application));
}

QString keyPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

// Native stores with typed values (registry, property lists) hand back numbers;
// INI files hand back text for everything, so there a number is text that reads
// wholly as a 32-bit integer.
bool intOf(const QVariant &value, int *out)
{
    switch (value.typeId()) {
    case QMetaType::Int:
        *out = value.toInt();
        return true;
    // Only the low 32 bits are kept: 4294967295 becomes -1, so a negative number survives being
    // stored as an unsigned value.
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // A REG_DWORD above 0x7FFFFFFF reads back as its signed value.
        *out = static_cast<int>(static_cast<quint32>(value.toULongLong()));
        return true;
    case QMetaType::QString: {
        bool ok = false;
        // " 42 " gives 42, while "12abc" and "3000000000" fail and leave *out untouched.
        const int parsed = value.toString().trimmed().toInt(&ok, 10);
        if (ok)
            *out = parsed;
        return ok;
    }
    default:
        return false;
    }
}

bool storeIsTextOnly(const QSettings &settings)
{
    // Outside Windows and macOS the native format is a text file as well, so its numbers come back
    // as text too.
    return settings.format() == QSettings::IniFormat
#if !defined(Q_OS_WIN) && !defined(Q_OS_DARWIN)
           || settings.format() == QSettings::NativeFormat
#endif
        ;
}

} // namespace

int SettingsStore::getProfileInt(const QString &section, const QString &key, int defaultValue)
{
    return SettingsStore().readInt(section, key, defaultValue);
}

bool SettingsStore::writeProfileInt(const QString &section, const QString &key, int value)
{
    SettingsStore store;
    store.writeInt(section, key, value);
    // Syncs explicitly because the destructor would drop the result.
    return store.sync();
}

QString SettingsStore::getProfileString(const QString &section, const QString &key,
                                        const QString &defaultValue)
{
    return SettingsStore().readString(section, key, defaultValue);
}

bool SettingsStore::writeProfileString(const QString &section, const QString &key,
                                       const QString &value)
{
    SettingsStore store;
    store.writeString(section, key, value);
    return store.sync();
}

SettingsStore::SettingsStore() : m_settings(openStore()) {}

SettingsStore::~SettingsStore()
{
    sync();
}

int SettingsStore::readInt(const QString &section, const QString &key, int defaultValue) const
{
    const QVariant value = m_settings->value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    // In a typed store the text "5" counts as the wrong type and gives the default, not 5.
    if (value.typeId() == QMetaType::QString && !storeIsTextOnly(*m_settings))
        return defaultValue;
    int result = defaultValue;
    return intOf(value, &result) ? result : defaultValue;
}

QString SettingsStore::readString(const QString &section, const QString &key,
                                  const QString &defaultValue) const
{
    const QVariant value = m_settings->value(keyPath(section, key));
    // A missing key yields an invalid variant, which fails this test too.
    if (value.typeId() != QMetaType::QString)
        return defaultValue;
    return value.toString();
}

void SettingsStore::writeInt(const QString &section, const QString &key, int value)
{
    const QString path = keyPath(section, key);
    const QVariant stored = m_settings->value(path);
    int current = 0;
    // A text where the store has types is not the integer, even if it reads as one.
    if (stored.isValid() &&
        (stored.typeId() != QMetaType::QString || storeIsTextOnly(*m_settings)) &&
        intOf(stored, &current) && current == value)
        return;
    // Also reached when the stored value has the wrong type, which replaces it with an integer.
    m_settings->setValue(path, value);
    m_bChanged = true;
}

void SettingsStore::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString path = keyPath(section, key);
    const QVariant stored = m_settings->value(path);
    // Null and empty differ: QString() removes the key, "" stores an empty text.
    if (value.isNull()) {
        // Removing an absent key must not set the changed flag, or sync() would flush for nothing.
        if (!m_settings->contains(path))
            return;
        m_settings->remove(path);
    } else {
        if (stored.typeId() == QMetaType::QString && stored.toString() == value)
            return;
        m_settings->setValue(path, value);
    }
    m_bChanged = true;
}

bool SettingsStore::sync()
{
    if (m_bChanged) {
        m_settings->sync();
        m_bChanged = false;
    }
    // Checked even when nothing was written, so an earlier read error is reported as well.
    return m_settings->status() == QSettings::NoError;
}

void SettingsStore::redirectTo(const QString &iniFile)
{
    QMutexLocker lock(&redirectMutex);
    // Affects stores opened from now on; an instance already open keeps its file.
    redirectFile = iniFile;
}

QString SettingsStore::redirectedTo()
{
    QMutexLocker lock(&redirectMutex);
    return redirectFile;
}
