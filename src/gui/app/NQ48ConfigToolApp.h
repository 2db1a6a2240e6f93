#pragma once

#include "core/protocol/ExchangeContext.h"
#include "widgets/platform/UiLanguage.h"

#include <QString>
#include <functional>
#include <memory>

class QDialog;
class SingleInstance;

// Start-up and shutdown of the tool: sockets, settings, the single-instance rule,
// the main window run modally, then the release of the device table. It owns the
// exchange context that the main window, the runner and the exchanges share.
class NQ48ConfigToolApp final
{
public:
    using MainWindowFactory = std::function<std::unique_ptr<QDialog>(NQ48ConfigToolApp &)>;

    NQ48ConfigToolApp();
    ~NQ48ConfigToolApp();
    Q_DISABLE_COPY_MOVE(NQ48ConfigToolApp)

    ExchangeContext &context() { return m_context; }

    // Runs the whole life of the tool after QApplication exists; returns the exit code.
    int InitInstance();
    // The application-wide palette, style and font the windows were designed with; the
    // first thing InitInstance() does, and what a tool that renders the windows applies.
    static void applyDesign();
    // The translations of the UI's language, installed once: for the Japanese UI, Qt's
    // own texts (file dialog, standard buttons, line-edit menu) in Japanese; for the
    // English UI the tool's own texts in English (Qt's are English already). False when
    // a translation is not found (Qt's texts then stay English). InitInstance() calls it
    // with language() after applyDesign(), and so may a tool that renders the windows.
    static bool installTranslations(UiLanguage::Choice language = UiLanguage::Japanese);

    // The language InitInstance() shows the windows in; Japanese unless main() chose
    // another (UiLanguage::resolve).
    void setLanguage(UiLanguage::Choice language) { m_language = language; }
    UiLanguage::Choice language() const { return m_language; }

    // Set by InitInstance(): the application's title (message box captions) and the
    // main window's, which adds the version.
    const QString &appTitle() const { return m_strAppTitle; }
    const QString &windowTitle() const { return m_strWindowTitle; }

    // Seams for tests.
    void setMainWindowFactory(MainWindowFactory factory);
    void setSocketStartup(std::function<bool()> startup);
    void setBeep(std::function<void()> beep);
    void setInstanceName(const QString &name);
    // The titles of a tool whose windows a test builds without InitInstance().
    void setTitles(const QString &appTitle, const QString &windowTitle);

private:
    bool applySingleInstanceRule();

    QString m_strWindowTitle;
    QString m_strAppTitle;

    ExchangeContext m_context;
    MainWindowFactory m_mainWindowFactory;
    std::function<bool()> m_socketStartup;
    std::function<void()> m_beep;
    QString m_instanceName;
    std::unique_ptr<SingleInstance> m_singleInstance;
    UiLanguage::Choice m_language = UiLanguage::Japanese;
};
