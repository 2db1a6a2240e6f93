/*
 * Redirects the settings of a test program into a temporary folder that lasts as long as the
 * process. The redirection runs during static initialization, and clearSettings() later empties
 * the same file.
 */
#include "TestSupport.h"

#include "core/settings/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace {

QTemporaryDir &folder()
{
    // Being local, the folder is made at the first call, whatever the order in which other static
    // objects are built.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/nq48-test-XXXXXX"));
    return dir;
}

void redirectStores()
{
    const QString path = folder().path();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, path);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, path);
    SettingsStore::redirectTo(TestSupport::settingsFile());
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(redirectStores)

QString TestSupport::temporaryFolder()
{
    return folder().path();
}

QString TestSupport::settingsFile()
{
    return folder().filePath(QStringLiteral("settings.ini"));
}

bool TestSupport::underWine()
{
    return qEnvironmentVariableIsSet("NQ48_UNDER_WINE");
}

int TestSupport::timeLimitMs(int ms)
{
    // For example, 1000 ms becomes 1500 ms under Wine.
    return underWine() ? ms * 3 / 2 : ms;
}

void TestSupport::clearSettings()
{
    QSettings settings(settingsFile(), QSettings::IniFormat);
    settings.clear();
    // Writes the emptied file at once.
    settings.sync();
}
