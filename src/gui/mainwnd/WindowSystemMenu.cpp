#include "WindowSystemMenu.h"

#include "widgets/platform/NativeWindow.h"
#include "widgets/res/MainWindowTemplate.h"
#include "widgets/res/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimerEvent>
#include <QWidget>
#include <QWindow>

// The menu has no parent widget: the native window it needs before it opens (below) would
// otherwise turn every child of the main window into a native window of its own (Qt makes
// a native widget's siblings native too).
WindowSystemMenu::WindowSystemMenu(QWidget *window)
    : m_window(window), m_menuOwner(std::make_unique<QMenu>())
{
    m_menu = m_menuOwner.get();
    m_menu->setObjectName(QStringLiteral("systemMenu"));
    m_factoryResetAction = m_menu->addAction(StringTable::load(IDS_MENU_FACTORY_RESET));
    m_factoryResetAction->setObjectName(QStringLiteral("idm%1").arg(int(IDM_FACTORY_RESET)));
    m_factoryResetAction->setData(int(IDM_FACTORY_RESET));
    m_menu->addSeparator();
    m_toolSettingsAction = m_menu->addAction(StringTable::load(IDS_MENU_TOOL_SETTINGS));
    m_toolSettingsAction->setObjectName(QStringLiteral("idm%1").arg(int(IDM_TOOL_SETTINGS)));
    m_toolSettingsAction->setData(int(IDM_TOOL_SETTINGS));
    m_searchReportAction = m_menu->addAction(StringTable::load(IDS_MENU_SEARCH_REPORT));
    m_searchReportAction->setObjectName(QStringLiteral("idm%1").arg(int(IDM_SEARCH_REPORT)));
    m_searchReportAction->setData(int(IDM_SEARCH_REPORT));
    m_journalAction = m_menu->addAction(StringTable::load(IDS_MENU_JOURNAL));
    m_journalAction->setObjectName(QStringLiteral("idm%1").arg(int(IDM_JOURNAL)));
    m_journalAction->setData(int(IDM_JOURNAL));
    m_fleetAction = m_menu->addAction(StringTable::load(IDS_MENU_FLEET));
    m_fleetAction->setObjectName(QStringLiteral("idm%1").arg(int(IDM_FLEET)));
    m_fleetAction->setData(int(IDM_FLEET));
    m_menu->addSeparator();
    connect(m_menu, &QMenu::triggered, this,
            [this](QAction *action) { emit entryChosen(action->data().toInt()); });

    // The window manager's own menu cannot take entries here; the same menu opens by
    // keyboard as the system menu does.
    m_openMenuAction = new QAction(window);
    m_openMenuAction->setShortcuts(
        {QKeySequence(Qt::ALT | Qt::Key_Space), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    m_openMenuAction->setShortcutContext(Qt::WindowShortcut);
    connect(m_openMenuAction, &QAction::triggered, this,
            [this] { open(m_window->mapToGlobal(QPoint(0, 0))); });
    window->addAction(m_openMenuAction);
}

WindowSystemMenu::~WindowSystemMenu() = default;

bool WindowSystemMenu::isEntryEnabled(int id) const
{
    if (id == IDM_FACTORY_RESET)
        return m_factoryResetAction->isEnabled();
    if (id == IDM_TOOL_SETTINGS)
        return m_toolSettingsAction->isEnabled();
    if (id == IDM_SEARCH_REPORT)
        return m_searchReportAction->isEnabled();
    if (id == IDM_JOURNAL)
        return m_journalAction->isEnabled();
    if (id == IDM_FLEET)
        return m_fleetAction->isEnabled();
    return false;
}

// The action is updated even when the native menu is in use, because isEntryEnabled() reads the
// state from it.
void WindowSystemMenu::enableEntry(int id, bool enable)
{
    if (id == IDM_FACTORY_RESET)
        m_factoryResetAction->setEnabled(enable);
    else if (id == IDM_TOOL_SETTINGS)
        m_toolSettingsAction->setEnabled(enable);
    if (m_bNativeSystemMenu)
        NativeWindow::enableSystemMenuEntry(m_window, id, enable);
}

void WindowSystemMenu::windowShown()
{
    if (m_bNativeSystemMenu)
        return;
    m_bNativeSystemMenu =
        NativeWindow::extendSystemMenu(m_window, {{IDM_FACTORY_RESET, m_factoryResetAction->text()},
                                                  {0, {}},
                                                  {IDM_TOOL_SETTINGS, m_toolSettingsAction->text()},
                                                  {IDM_SEARCH_REPORT, m_searchReportAction->text()},
                                                  {IDM_JOURNAL, m_journalAction->text()},
                                                  {IDM_FLEET, m_fleetAction->text()},
                                                  {0, {}}});
    if (m_bNativeSystemMenu) {
        NativeWindow::enableSystemMenuEntry(m_window, IDM_FACTORY_RESET,
                                            m_factoryResetAction->isEnabled());
        m_openMenuAction->setEnabled(false);
    }
}

bool WindowSystemMenu::contextMenu(QContextMenuEvent *event)
{
    if (m_bNativeSystemMenu)
        return false;
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse) {
        // Wait whether this click starts a double-click (the extended-settings gesture).
        m_openPos = event->globalPos();
        // A menu opened at once would take the second click. A double-click stops this timer
        // through cancelPendingOpen(); a request from the keyboard needs no wait.
        m_openTimer.start(QApplication::doubleClickInterval(), this);
    } else {
        open(event->globalPos());
    }
    return true;
}

void WindowSystemMenu::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_openTimer.timerId()) {
        // A QBasicTimer repeats until stopped, so without this the menu would open again at every
        // interval.
        m_openTimer.stop();
        open(m_openPos);
        return;
    }
    QObject::timerEvent(event);
}

void WindowSystemMenu::open(const QPoint &globalPos)
{
    if (m_bNativeSystemMenu)
        return;
    // Tied to the window: where the window system hides global positions (Wayland) it
    // places the menu relative to its parent, which must then be the window. Only the
    // menu's own native window is made, and only the top level's handle is read.
    m_menu->winId();
    if (QWindow *menuWindow = m_menu->windowHandle())
        menuWindow->setTransientParent(m_window->window()->windowHandle());
    m_menu->popup(globalPos);
}

bool WindowSystemMenu::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    const NativeWindow::Message msg = NativeWindow::readMessage(eventType, message);
    if (msg.kind == NativeWindow::Message::Kind::SystemCommand &&
        (msg.command == IDM_FACTORY_RESET || msg.command == IDM_TOOL_SETTINGS ||
         msg.command == IDM_SEARCH_REPORT || msg.command == IDM_JOURNAL ||
         msg.command == IDM_FLEET)) {
        emit entryChosen(int(msg.command));
        *result = 0;
        return true;
    }
    if (msg.kind == NativeWindow::Message::Kind::Private && msg.number == WM_CURSOR_MODE) {
        emit cursorModeMessage(quint32(msg.wParam));
        *result = 0;
        return true;
    }
    return false;
}
