#include "SettingsStore.h"

#include <QMutex>
#include <QSettings>
#include <memory>

namespace {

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
bool readInt(const QVariant &value, int *out)
{
    switch (value.typeId()) {
    case QMetaType::Int:
        *out = value.toInt();
        return true;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // A REG_DWORD above 0x7FFFFFFF reads back as its signed value.
        *out = static_cast<int>(static_cast<quint32>(value.toULongLong()));
        return true;
    case QMetaType::QString: {
        bool ok = false;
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
    return settings.format() == QSettings::IniFormat
#if !defined(Q_OS_WIN) && !defined(Q_OS_DARWIN)
           || settings.format() == QSettings::NativeFormat
#endif
        ;
}

} // namespace

int SettingsStore::getProfileInt(const QString &section, const QString &key, int defaultValue)
{
    const auto settings = openStore();
    const QVariant value = settings->value(keyPath(section, key));
    if (!value.isValid())
        return defaultValue;
    if (value.typeId() == QMetaType::QString && !storeIsTextOnly(*settings))
        return defaultValue;
    int result = defaultValue;
    return readInt(value, &result) ? result : defaultValue;
}

bool SettingsStore::writeProfileInt(const QString &section, const QString &key, int value)
{
    const auto settings = openStore();
    settings->setValue(keyPath(section, key), value);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

QString SettingsStore::getProfileString(const QString &section, const QString &key,
                                        const QString &defaultValue)
{
    const auto settings = openStore();
    const QVariant value = settings->value(keyPath(section, key));
    if (value.typeId() != QMetaType::QString)
        return defaultValue;
    return value.toString();
}

bool SettingsStore::writeProfileString(const QString &section, const QString &key,
                                       const QString &value)
{
    const auto settings = openStore();
    if (value.isNull())
        settings->remove(keyPath(section, key));
    else
        settings->setValue(keyPath(section, key), value);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

void SettingsStore::redirectTo(const QString &iniFile)
{
    QMutexLocker lock(&redirectMutex);
    redirectFile = iniFile;
}

QString SettingsStore::redirectedTo()
{
    QMutexLocker lock(&redirectMutex);
    return redirectFile;
}
