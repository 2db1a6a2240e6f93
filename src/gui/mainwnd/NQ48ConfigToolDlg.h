#pragma once

#include "MainCommands.h"
#include "WindowSystemMenu.h"
#include "widgets/builder/DialogBuilder.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QDialog>
#include <QFont>
#include <QIcon>

#include <functional>

class CStaticEx;
class DevicePages;
class ExchangeContext;
class DlgNetwork;
class DlgOption;
class DlgSerial;
class QItemSelection;
class QLabel;
class QMenu;
class QTabWidget;
class QTableWidget;
struct DeviceEntry;

// The tool's main window: the devices of the last search on the left, the selected
// device's settings on three pages on the right, the commands along the bottom and in
// the system menu. It keeps track of the selected device and warns before page edits
// that were not written to the device are lost; the device commands themselves are
// MainCommands', which the buttons and the menu hand their presses to.
class NQ48ConfigToolDlg : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NQ48ConfigToolDlg)

public:
    static constexpr int TIMER_RESELECT = 37;
    static constexpr int RESELECT_DELAY_MS = 200;
    static constexpr int GESTURE_DOUBLE_CLICKS = 6;

    // Which controls are usable; the commands move the window between these.
    enum class State {
        Opened,
        DevicesListed,
        SearchFoundNothing,
        SearchFailed,
        AfterFactoryReset,
    };

    // windowTitle: the application's m_strWindowTitle. The context outlives the window.
    NQ48ConfigToolDlg(ExchangeContext &context, const QString &windowTitle,
                      QWidget *parent = nullptr);
    ~NQ48ConfigToolDlg() override;

    // Runs the old firmware notice for a device index; tests put a recorder in its place.
    using OldFirmwareNotice = std::function<void(QWidget *parent, int index)>;
    static void setOldFirmwareNotice(OldFirmwareNotice notice);

    void applyState(State state);
    void EnableDeviceControls(bool enable);
    void ShowDevice(const DeviceEntry &entry);
    // True when the pages hold edits that are not in the block of DeviceTable[index]
    // (an invalid field counts as an edit). The block is left as it was.
    bool IsDeviceModified(int index);

    // Rows 1..DeviceCount from the device table.
    void FillDeviceList();
    void ClearDeviceList();
    // Selects the row, which runs the selection change.
    void SelectRow(int row);
    // Brings a page to the front: 0 network, 1 serial, 2 option.
    void ShowPage(int tab);

    bool isMenuEntryEnabled(int id) const { return m_systemMenu.isEntryEnabled(id); }
    QMenu *systemMenu() const { return m_systemMenu.menu(); }
    // The three settings pages, with the extended mode of this window.
    DevicePages &pages() { return *m_pages; }
    DlgNetwork *networkPage() const;
    // The serial and option pages, built on first use.
    DlgSerial *serialPage();
    DlgOption *optionPage();
    QWidget *control(int id) const { return m_controls.widget(id); }
    quint8 cursorMode() const { return m_cursorMode; }

    // Empties the list and the pages before a search or factory reset; the table itself
    // is emptied by the search's worker.
    void ClearForSearch();

    // The DeviceTable index shown on the pages; -1 none.
    int selected() const { return m_nSelected; }
    // The index selected before selected().
    int prevSelected() const { return m_nPrevSelected; }
    // A new list: the next selection of any row shows its device.
    void forgetSelection() { m_nSelected = m_nPrevSelected = -1; }

    MainCommands &commands() { return m_commands; }
    const MainCommands &commands() const { return m_commands; }

signals:
    // "複数台の操作" of the system menu: the fleet window is a layer above this one, so
    // whoever made the window opens it (FleetWindow::open).
    void fleetWindowRequested();

protected:
    // The commands behind the buttons and the system menu; the device commands go on
    // to MainCommands.
    virtual void OnSearch();
    virtual void OnWriteSettings();
    virtual void OnFirmwareUpdate();
    virtual void OnPinMonitor();
    virtual void OnFactoryReset();
    void OnToolSettings();

    bool event(QEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void OnOK();
    // False when the user keeps the window open.
    bool ConfirmClose();
    void OnSelectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void OnDeviceSelected(int index);
    void OnSysCommand(int id);
    void SetCursorMode(quint32 mode);
    void setupFonts();
    void setupList();
    void setupPages();
    void keepPagesInTabOrder();

    ExchangeContext &m_context;
    MainCommands m_commands;
    WindowSystemMenu m_systemMenu;
    DialogBuilder m_controls;
    QIcon m_icon;
    QTableWidget *m_list = nullptr;
    QLabel *m_selectionText = nullptr;
    QLabel *m_versionLabel = nullptr;
    QFont m_listFont;
    QFont m_boldButtonFont;
    QFont m_plainButtonFont;
    int m_nRightDoubleClicks = 0;
    int m_nSelected = -1;
    int m_nPrevSelected = -1;
    QTabWidget *m_tabs = nullptr;
    DevicePages *m_pages = nullptr;
    CStaticEx *m_versionDisplay = nullptr;

    QBasicTimer m_reselectTimer;
    quint8 m_cursorMode = 255;
};
