/*
 * Carries the tool from its first palette to its last cleanup, nearly all of it in InitInstance().
 * The constructor fills in the real window factory, socket start-up, beep and instance name; the
 * setters replace them and have an effect only if called before InitInstance() uses them. The
 * windows get the exchange context by reference, so this object has to outlive them.
 */
#include "NQ48ConfigToolApp.h"

#include "core/os/ProductVersion.h"
#include "core/os/SocketLibrary.h"
#include "core/settings/ToolSettings.h"
#include "gui/fleet/FleetWindow.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "widgets/platform/DesignPalette.h"
#include "widgets/platform/DesignStyle.h"
#include "widgets/platform/JapaneseFontCheck.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/SingleInstance.h"
#include "widgets/platform/UiFonts.h"
#include "widgets/res/StringTable.h"

#include <QApplication>
#include <QDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// The factory reads windowTitle() when it is called, not here, so it sees the title that
// InitInstance() has set by then.
NQ48ConfigToolApp::NQ48ConfigToolApp()
    : m_mainWindowFactory([](NQ48ConfigToolApp &app) -> std::unique_ptr<QDialog> {
          auto window = std::make_unique<NQ48ConfigToolDlg>(app.context(), app.windowTitle());
          NQ48ConfigToolDlg *main = window.get();
          // With the window as the connection's context object, the connection ends with the
          // window and the captured pointer is not used after it.
          QObject::connect(main, &NQ48ConfigToolDlg::fleetWindowRequested, main,
                           [main, &app] { FleetWindow::open(*main, app.context()); });
          return window;
      }),
      m_socketStartup(&SocketLibrary::startup), m_beep(&QApplication::beep),
      m_instanceName(MessageBoxService::programName())
{}

// Defined here because the header only declares SingleInstance, and the unique_ptr needs the full
// type to delete it.
NQ48ConfigToolApp::~NQ48ConfigToolApp() = default;

void NQ48ConfigToolApp::setMainWindowFactory(MainWindowFactory factory)
{
    m_mainWindowFactory = std::move(factory);
}

void NQ48ConfigToolApp::setSocketStartup(std::function<bool()> startup)
{
    m_socketStartup = std::move(startup);
}

void NQ48ConfigToolApp::setBeep(std::function<void()> beep)
{
    m_beep = std::move(beep);
}

void NQ48ConfigToolApp::setInstanceName(const QString &name)
{
    m_instanceName = name;
}

void NQ48ConfigToolApp::setTitles(const QString &appTitle, const QString &windowTitle)
{
    m_strAppTitle = appTitle;
    m_strWindowTitle = windowTitle;
}

// Returns 1 when the sockets can't be started; a normal end and giving way to a running copy both
// return 0.
int NQ48ConfigToolApp::InitInstance()
{
    // The look and the language come first so that the message boxes further down already have
    // them.
    applyDesign();
    installTranslations(m_language);
    // The English windows show without a Japanese font.
    if (m_language == UiLanguage::Japanese)
        JapaneseFontCheck::warnIfMissing();

    if (!m_socketStartup()) {
        MessageBoxService::appBox(StringTable::load(IDS_SOCKET_INIT_FAILED), QMessageBox::NoIcon);
        return 1;
    }

    m_strAppTitle = StringTable::load(IDS_APP_TITLE);
    m_strWindowTitle = QStringLiteral("%1  Ver %2").arg(m_strAppTitle, ProductVersion::text());
    MessageBoxService::setAppTitle(m_strAppTitle);

    loadToolSettings(m_context.settings);

    // The rule applies only while the setting is 0; with another value no lock is tried and
    // several copies can run. The window title has to be set by now, as it is passed on to bring
    // the first copy forward.
    if (SettingKey::PinMonitor.read() == 0 && !applySingleInstanceRule())
        return 0;

    // Set after loadToolSettings(), which is given the same settings object. Zero and negative
    // values both mean off.
    m_context.settings.maskSetting = SettingKey::MaskSetting.read() > 0;

    // The window is destroyed at the end of this block, before the device table it may use is
    // released. A factory that returns null skips to the cleanup, and the exit code is still 0.
    if (std::unique_ptr<QDialog> mainWindow = m_mainWindowFactory(*this)) {
        mainWindow->setWindowTitle(m_strWindowTitle);
        mainWindow->exec();
    }

    m_context.ReleaseDeviceTable();
    SocketLibrary::cleanup();
    return 0;
}

void NQ48ConfigToolApp::applyDesign()
{
    DesignPalette::apply();
    DesignStyle::apply();
    UiFonts::applyApplicationFont();
}

bool NQ48ConfigToolApp::installTranslations(UiLanguage::Choice language)
{
    if (language == UiLanguage::English)
        return UiLanguage::installToolTranslation(language);
    // The object name marks a translator that is already installed, so a repeated call finds it
    // among the application's children and adds no second one.
    const QString name = QStringLiteral("qtbaseTranslator");
    if (QCoreApplication::instance()->findChild<QTranslator *>(name))
        return true;
    // Qt's translations: Debian's qt6-translations-l10n, or the translations folder beside
    // the program that the Windows build ships.
    const QLocale japanese(QLocale::Japanese, QLocale::Japan);
    const QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                              QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/translations")};
    auto translator = std::make_unique<QTranslator>();
    for (const QString &folder : folders) {
        // The first folder that both loads and installs wins. Until then the unique_ptr keeps
        // ownership, so a translator that fits nowhere is deleted on return.
        if (translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), folder) &&
            QCoreApplication::installTranslator(translator.get())) {
            translator->setObjectName(name);
            translator.release()->setParent(
                QCoreApplication::instance()); // the application owns it
            return true;
        }
    }
    return false;
}

// False when another copy runs: it is asked to come to the front and this one ends.
bool NQ48ConfigToolApp::applySingleInstanceRule()
{
    // Kept in a member so that the object which took the lock lives on while the main window runs.
    m_singleInstance = std::make_unique<SingleInstance>(m_instanceName);
    if (m_singleInstance->tryLock())
        return true;
    m_beep();
    m_singleInstance->activateFirst(m_strWindowTitle);
    return false;
}
