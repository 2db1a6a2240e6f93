#pragma once

#include <QBasicTimer>
#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QPoint>
#include <memory>

class QAction;
class QContextMenuEvent;
class QMenu;
class QWidget;

// A private message of the main window that sets its cursor mode (wParam), from this
// process as an event or from another through the platform's window messages.
inline constexpr QEvent::Type WM_CURSOR_MODE = static_cast<QEvent::Type>(0x805F);

// The main window's system menu (factory reset, tool settings, the windows on searches,
// the journal and many units) and the native messages
// the window takes. Where the platform has a system menu of its own, the entries go into
// it; elsewhere a menu of the window's own stands in, opened by a right click or by the
// keys that open a system menu. Either way a chosen entry comes out as entryChosen().
class WindowSystemMenu final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WindowSystemMenu)

public:
    // The window outlives this object; the key action is the window's child, the menu
    // this object's own.
    explicit WindowSystemMenu(QWidget *window);
    ~WindowSystemMenu() override;

    // The window's own menu, also where the native one is used.
    QMenu *menu() const { return m_menu; }
    bool isEntryEnabled(int id) const;
    void enableEntry(int id, bool enable);

    // From the window's non-spontaneous show: puts the entries into the native menu, once.
    void windowShown();
    // The window's context menu event; false leaves it to the window (the native menu).
    bool contextMenu(QContextMenuEvent *event);
    // A right double-click: the menu of the click before it stays closed.
    void cancelPendingOpen() { m_openTimer.stop(); }
    // The window's native message; true when handled here, with *result set.
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result);

signals:
    // The command id of the entry (IDM_FACTORY_RESET, IDM_TOOL_SETTINGS, IDM_SEARCH_REPORT,
    // IDM_JOURNAL, IDM_FLEET).
    void entryChosen(int id);
    // WM_CURSOR_MODE from another process, with its wParam.
    void cursorModeMessage(quint32 mode);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void open(const QPoint &globalPos);

    QWidget *m_window = nullptr;
    std::unique_ptr<QMenu> m_menuOwner;
    QMenu *m_menu = nullptr;
    QAction *m_factoryResetAction = nullptr;
    QAction *m_toolSettingsAction = nullptr;
    QAction *m_searchReportAction = nullptr;
    QAction *m_journalAction = nullptr;
    QAction *m_fleetAction = nullptr;
    QAction *m_openMenuAction = nullptr; // keyboard access where the native menu is missing
    bool m_bNativeSystemMenu = false;
    QBasicTimer m_openTimer; // a right click opens the menu only when no double-click follows
    QPoint m_openPos;
};
