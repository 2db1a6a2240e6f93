#include "FirstPaintExit.h"
#include "NQ48ConfigToolApp.h"

#include "core/os/ProcessHardening.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/Journal.h"
#include "core/protocol/KnownUnits.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/ToolSettings.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/UiFonts.h"
#include "widgets/platform/UiLanguage.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Before anything can hold the search password.
    ProcessHardening::disableCoreDumps();
    QApplication application(argc, argv);
    // The desktop entry's id, so that the desktop matches the window to its entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.pluvo_systems.NQ48ConfigTool"));
    FirstPaintExit::installIfRequested();
    // The program alone keeps font choices between starts; tests measure afresh.
    UiFonts::setChoiceFile(
        QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
        QStringLiteral("/%1/%2/font-choices")
            .arg(QLatin1String(SettingsStore::Vendor), QLatin1String(SettingsStore::Application)));
    QString languageError;
    const std::optional<UiLanguage::Choice> language =
        UiLanguage::fromArguments(QCoreApplication::arguments(), &languageError);
    if (!languageError.isEmpty()) {
        std::fprintf(stderr, "NQ48ConfigTool: %s\n", qPrintable(languageError));
        MessageBoxService::appBox(languageError, QMessageBox::Critical);
        return 2;
    }
    NQ48ConfigToolApp app;
    app.setLanguage(UiLanguage::resolve(language, SettingKey::Language.read(), QLocale::system()));
    app.context().knownUnitsFile = KnownUnits::userCacheFile();
    app.context().journalFile = Journal::userDataFile();
    return app.InitInstance();
}
