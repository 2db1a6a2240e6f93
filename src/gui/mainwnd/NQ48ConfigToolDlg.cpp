#include "NQ48ConfigToolDlg.h"

#include "core/net/MacAddress.h"
#include "core/protocol/ExchangeContext.h"
#include "core/settings/ToolSettings.h"
#include "gui/runner/WindowMessage.h"
#include "pages/DevicePages.h"
#include "pages/DlgNetwork.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/dialogs/DlgAppSetting.h"
#include "widgets/dialogs/DlgNoticeOldFw.h"
#include "widgets/platform/LabelFit.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/TextFit.h"
#include "widgets/platform/UiFonts.h"
#include "widgets/res/MainWindowTemplate.h"
#include "widgets/res/StringTable.h"

#include "gui/res/NQ48ConfigTool.xpm"

#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
const QColor kVersionColor(92, 0, 64);
// Pixels added to the width of each column's title.
constexpr int kColumnPadding[] = {18, 65, 45};
const int kColumnTitles[] = {IDS_LIST_COLUMN_NO, IDS_LIST_COLUMN_MAC, IDS_LIST_COLUMN_BLANK};

// Shared by all windows of the program; while it is empty, the real dialog is shown.
NQ48ConfigToolDlg::OldFirmwareNotice oldFirmwareNotice;

void runOldFirmwareNotice(QWidget *parent, const ExchangeContext &context, int index)
{
    if (oldFirmwareNotice) {
        oldFirmwareNotice(parent, index);
        return;
    }
    DlgNoticeOldFw notice(context, parent);
    notice.setDeviceIndex(index);
    notice.exec();
}

bool isDeviceIndex(const ExchangeContext &context, int index)
{
    return context.isDeviceIndex(index);
}
} // namespace

NQ48ConfigToolDlg::NQ48ConfigToolDlg(ExchangeContext &context, const QString &windowTitle,
                                     QWidget *parent)
    : QDialog(parent), m_context(context), m_commands(*this, context), m_systemMenu(this)
{
    setObjectName(QStringLiteral("NQ48ConfigToolDlg"));
    m_controls.build(this, mainWindowTemplate());

    // Qt reads an XPM itself; any image file would first have it list and read the image
    // format plugins, a fifth of a millisecond of the start.
    m_icon = QIcon(QPixmap(NQ48ConfigTool_xpm));
    setWindowIcon(m_icon);
    setWindowTitle(windowTitle);

    // The pointers exist only after build() above has made the controls; the setup functions below
    // rely on them.
    m_list = m_controls.control<QTableWidget>(IDC_DEVICE_LIST);
    m_selectionText = m_controls.control<QLabel>(IDC_SELECTION_TEXT);
    m_versionLabel = m_controls.control<QLabel>(IDC_VERSION_LABEL);
    m_tabs = m_controls.control<QTabWidget>(IDC_PAGE_TABS);
    m_versionDisplay = m_controls.control<CStaticEx>(IDC_VERSION_DISPLAY);

    connect(&m_systemMenu, &WindowSystemMenu::entryChosen, this,
            [this](int id) { OnSysCommand(id); });
    connect(&m_systemMenu, &WindowSystemMenu::cursorModeMessage, this,
            [this](quint32 mode) { SetCursorMode(mode); });
    setupFonts();

    m_list->setRowCount(0);
    m_selectionText->clear();
    setupList();
    // -1 stands for no device shown; IsDeviceModified() then answers false, so closing or a first
    // selection asks nothing.
    m_nSelected = m_nPrevSelected = -1;
    setupPages();

    // Needs the pages from setupPages(), since enabling and disabling controls reaches into them.
    applyState(State::Opened);
    m_controls.widget(IDC_PIN_MONITOR)->setVisible(SettingKey::PinMonitor.read() != 0);

    connect(m_controls.control<QPushButton>(IDC_OK), &QPushButton::clicked, this,
            &NQ48ConfigToolDlg::OnOK);
    connect(m_controls.control<QPushButton>(IDC_SEARCH), &QPushButton::clicked, this,
            [this] { OnSearch(); });
    connect(m_controls.control<QPushButton>(IDC_WRITE_SETTINGS), &QPushButton::clicked, this,
            [this] { OnWriteSettings(); });
    connect(m_controls.control<QPushButton>(IDC_FIRMWARE_UPDATE), &QPushButton::clicked, this,
            [this] { OnFirmwareUpdate(); });
    connect(m_controls.control<QPushButton>(IDC_PIN_MONITOR), &QPushButton::clicked, this,
            [this] { OnPinMonitor(); });
    // Connected last, so that filling and clearing the list during setup does not arrive as a
    // selection.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected, const QItemSelection &deselected) {
                OnSelectionChanged(selected, deselected);
            });
}

NQ48ConfigToolDlg::~NQ48ConfigToolDlg() = default;

void NQ48ConfigToolDlg::setOldFirmwareNotice(OldFirmwareNotice notice)
{
    oldFirmwareNotice = std::move(notice);
}

void NQ48ConfigToolDlg::setupFonts()
{
    const QFont dialogFont = m_controls.dialogFont();
    m_boldButtonFont = UiFonts::derive(dialogFont, 11, 600);
    m_plainButtonFont = UiFonts::derive(dialogFont, 11, 400);
    m_listFont = UiFonts::derive(dialogFont, QStringLiteral("Consolas"), 10, 400, true);
    m_controls.widget(IDC_SEARCH)->setFont(m_boldButtonFont);
    m_controls.widget(IDC_OK)->setFont(m_boldButtonFont);
    m_controls.widget(IDC_WRITE_SETTINGS)->setFont(m_plainButtonFont);
    // The template's own font left the firmware button in smaller, paler text than the
    // buttons beside it, as if disabled: it takes their font, as large as its width allows.
    m_controls.widget(IDC_FIRMWARE_UPDATE)->setFont(m_plainButtonFont);
    TextFit::fit(m_controls.widget(IDC_FIRMWARE_UPDATE));
    m_list->setFont(m_listFont);
    m_versionDisplay->setOwnedFont(
        UiFonts::derive(dialogFont, QStringLiteral("Consolas"), 10, 600, true));
    m_versionDisplay->setTextColor(kVersionColor);
    m_versionDisplay->setTransparent(true);

    LabelFit::growLeftToText(m_versionLabel);
}

void NQ48ConfigToolDlg::setupList()
{
    m_list->setColumnCount(3);
    const QFontMetrics metrics(m_listFont);
    for (int column = 0; column < 3; ++column) {
        const QString title =
            column == 0 ? StringTable::formatPattern(QStringLiteral("%s"),
                                                     {StringTable::load(kColumnTitles[0])})
                        : StringTable::load(kColumnTitles[column]);
        auto *header = new QTableWidgetItem(title);
        header->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_list->setHorizontalHeaderItem(column, header);
        m_list->setColumnWidth(column, metrics.horizontalAdvance(title) + kColumnPadding[column]);
    }
    // The Windows widths, from the titles, overran the list at the stand-in font and left a
    // horizontal scroll bar: the MAC column takes the width of an address (with the cell's
    // margins: the style's focus frame margin and a pixel either side), and the empty
    // last column the rest of the list.
    const int cellMargins =
        2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1);
    m_list->setColumnWidth(
        1, qMax(metrics.horizontalAdvance(StringTable::load(kColumnTitles[1])) + 2 * cellMargins,
                metrics.horizontalAdvance(MacAddress().toString()) + 2 * cellMargins));
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->horizontalHeader()->setMinimumSectionSize(1);
    m_list->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_list->verticalHeader()->setDefaultSectionSize(metrics.height() + 4);
    m_list->setShowGrid(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
}

void NQ48ConfigToolDlg::setupPages()
{
    // The first window shows the network page only. The other two are built into these
    // holders when their tab is opened or a device is shown.
    QWidget *holders[2] = {};
    // Iterates by reference, because the loop stores each new holder in the array.
    for (QWidget *&holder : holders) {
        holder = new QWidget(m_tabs);
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    m_pages = new DevicePages(m_tabs, holders[0], holders[1], this);
    m_tabs->addTab(m_pages->network(), StringTable::load(IDS_TAB_NETWORK));
    m_tabs->addTab(holders[0], StringTable::load(IDS_TAB_SERIAL));
    m_tabs->addTab(holders[1], StringTable::load(IDS_TAB_OPTION));
    // Pages built later add their fields to the end of the focus chain, so the order is set again
    // each time they report being built.
    connect(m_pages, &DevicePages::pagesBuilt, this, &NQ48ConfigToolDlg::keepPagesInTabOrder);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        // Tab 0 is the network page, which exists from the start; the other tabs need their pages
        // built.
        if (tab > 0)
            m_pages->ensureBuilt();
    });
    keepPagesInTabOrder();
    ShowPage(0);
}

// Pages made after the window's own controls come last in the focus chain; Tab is to
// reach their fields from the tabs, before the control that follows the tab control.
void NQ48ConfigToolDlg::keepPagesInTabOrder()
{
    QWidget *lastOfPages = m_tabs;
    // The focus chain is a ring, so the walk ends when it comes back to the tabs. The last
    // descendant met on the way is the last field of the pages, and the pin monitor button is put
    // behind it.
    for (QWidget *w = m_tabs->nextInFocusChain(); w != m_tabs; w = w->nextInFocusChain()) {
        if (m_tabs->isAncestorOf(w))
            lastOfPages = w;
    }
    QWidget::setTabOrder(lastOfPages, m_controls.widget(IDC_PIN_MONITOR));
}

DlgNetwork *NQ48ConfigToolDlg::networkPage() const
{
    return m_pages->network();
}

DlgSerial *NQ48ConfigToolDlg::serialPage()
{
    return m_pages->serial();
}

DlgOption *NQ48ConfigToolDlg::optionPage()
{
    return m_pages->option();
}

void NQ48ConfigToolDlg::ShowPage(int tab)
{
    // A tab number other than 1 or 2, such as -1 or 7, shows the network page.
    m_tabs->setCurrentIndex(tab == 1 || tab == 2 ? tab : 0);
}

// The one place that decides which controls a state offers.
void NQ48ConfigToolDlg::applyState(State state)
{
    switch (state) {
    case State::Opened:
    case State::SearchFoundNothing:
        // Without devices the factory reset stays available, since it can reach a device by an
        // address typed in, while a firmware update needs a selected entry.
        ClearDeviceList();
        m_list->setEnabled(false);
        EnableDeviceControls(false);
        m_controls.widget(IDC_FIRMWARE_UPDATE)->setEnabled(false);
        m_systemMenu.enableEntry(IDM_FACTORY_RESET, true);
        break;
    case State::DevicesListed:
        m_list->setEnabled(true);
        // Reads the device table, so the context has to hold the search result before this state
        // is applied.
        FillDeviceList();
        EnableDeviceControls(true);
        // The firmware button and the factory reset entry follow the device shown.
        break;
    // Unlike an empty result, a failed search leaves the firmware button and the factory reset
    // entry as they were.
    case State::SearchFailed:
        ClearDeviceList();
        m_list->setEnabled(false);
        EnableDeviceControls(false);
        break;
    // The firmware button goes off because no device is listed any more; the factory reset entry
    // keeps its state.
    case State::AfterFactoryReset:
        ClearDeviceList();
        m_list->setEnabled(false);
        EnableDeviceControls(false);
        m_controls.widget(IDC_FIRMWARE_UPDATE)->setEnabled(false);
        break;
    }
}

void NQ48ConfigToolDlg::ClearForSearch()
{
    m_pages->EnableControls(false);
    ClearDeviceList();
    // With the count at 0 the index of the device shown before is no longer valid, so
    // IsDeviceModified() stops comparing the pages with its entry.
    m_context.DeviceCount = 0;
    m_selectionText->clear();
    m_versionDisplay->clear();
}

void NQ48ConfigToolDlg::ClearDeviceList()
{
    m_list->setRowCount(0);
}

void NQ48ConfigToolDlg::FillDeviceList()
{
    const QSignalBlocker blocker(m_list->selectionModel());
    m_list->setRowCount(0);
    const int count =
        std::clamp(m_context.DeviceCount, 0, static_cast<int>(m_context.DeviceTable.size()));
    m_list->setRowCount(count);
    for (int i = 0; i < count; ++i) {
        auto *number = new QTableWidgetItem(QString::number(i + 1));
        number->setData(Qt::UserRole, i + 1);
        m_list->setItem(i, 0, number);
        m_list->setItem(
            i, 1, new QTableWidgetItem(m_context.DeviceTable[size_t(i)].macAddress.toString()));
        m_list->setItem(i, 2, new QTableWidgetItem());
    }
}

void NQ48ConfigToolDlg::SelectRow(int row)
{
    // Goes through the selection model, so a newly selected row reaches OnSelectionChanged() just
    // as a click does.
    m_list->selectRow(row);
}

void NQ48ConfigToolDlg::EnableDeviceControls(bool enable)
{
    m_list->setEnabled(enable);
    m_list->horizontalHeader()->setEnabled(enable);
    m_controls.widget(IDC_WRITE_SETTINGS)->setEnabled(enable);
    m_selectionText->setVisible(enable);
    // Only the disabling side touches the version text; ShowDevice() fills it in when a device is
    // chosen.
    if (!enable)
        m_versionDisplay->clear();
    m_controls.widget(IDC_VERSION_FRAME)->show();
    m_versionLabel->setEnabled(enable);
    m_versionDisplay->setEnabled(enable);
    m_pages->EnableControls(enable);
}

void NQ48ConfigToolDlg::ShowDevice(const DeviceEntry &entry)
{
    m_versionDisplay->setText(
        QStringLiteral("%1.%2").arg(entry.firmwareMajor).arg(entry.firmwareMinor));
    // The entry follows the firmware of the device shown: older firmware turns the factory reset
    // off until another device or state turns it on again.
    m_systemMenu.enableEntry(IDM_FACTORY_RESET, entry.hasCurrentFirmware());
    m_selectionText->show();
    m_controls.widget(IDC_VERSION_FRAME)->show();
    m_versionLabel->setEnabled(true);
    m_versionDisplay->setEnabled(true);
    // Offered whatever the firmware version, so a device with old firmware can still be updated.
    m_controls.widget(IDC_FIRMWARE_UPDATE)->setEnabled(true);
    m_pages->LoadFromBlock(entry);
}

bool NQ48ConfigToolDlg::IsDeviceModified(int index)
{
    // An index without a device counts as unmodified, which spares the callers a check of their
    // own.
    if (!isDeviceIndex(m_context, index))
        return false;
    return m_pages->isModified(m_context.DeviceTable[size_t(index)]);
}

void NQ48ConfigToolDlg::OnSelectionChanged(const QItemSelection &selected,
                                           const QItemSelection &deselected)
{
    const QModelIndexList indexes = selected.indexes();
    if (indexes.isEmpty())
        return; // a row lost its selection: the shown device stays
    const int row = indexes.first().row();
    if (!isDeviceIndex(m_context, row)) {
        // A row without a device behind it cannot be selected.
        const QSignalBlocker blocker(m_list->selectionModel());
        m_list->selectionModel()->select(selected, QItemSelectionModel::Deselect);
        m_list->selectionModel()->select(deselected, QItemSelectionModel::Select);
        return;
    }
    OnDeviceSelected(row);
}

void NQ48ConfigToolDlg::OnDeviceSelected(int index)
{
    // Choosing the shown device again must not reload the pages, which would discard edits. The
    // reselection in timerEvent() also ends here.
    if (index == m_nSelected)
        return;
    // The question counts devices from 1: going from index 0 to index 2 passes 1, 3 and 1.
    if (IsDeviceModified(m_nSelected)) {
        const QString question = StringTable::format(IDS_CONFIRM_SELECT_MODIFIED,
                                                     {m_nSelected + 1, index + 1, m_nSelected + 1});
        if (MessageBoxService::windowBox(this, question, QMessageBox::Warning,
                                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
            // The list is still reporting its new selection here, so the highlight goes back a
            // little later by timer. m_nSelected has not changed, so it still names the row to
            // return to.
            m_reselectTimer.start(RESELECT_DELAY_MS, this);
            return;
        }
    }
    m_selectionText->setText(StringTable::format(IDS_SELECTED_NO, {index + 1}));
    DeviceEntry &entry = m_context.DeviceTable[size_t(index)];
    ShowDevice(entry);
    // Updated only after the user agreed and the pages were loaded, so a refusal leaves both
    // indexes alone.
    m_nPrevSelected = m_nSelected;
    m_nSelected = index;
    // The notice runs modally, so it comes last, when the new device is already shown and
    // recorded.
    if (!entry.hasCurrentFirmware())
        runOldFirmwareNotice(this, m_context, index);
}

void NQ48ConfigToolDlg::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_reselectTimer.timerId()) {
        m_reselectTimer.stop();
        // The list may have been emptied or refilled during the delay, so the row is checked again
        // before it is selected.
        if (m_nSelected >= 0 && m_nSelected < m_list->rowCount()) {
            m_list->selectRow(m_nSelected);
            m_list->setFocus();
        }
        return;
    }
    QDialog::timerEvent(event);
}

void NQ48ConfigToolDlg::OnSysCommand(int id)
{
    switch (id & 0xFFFF) {
    case IDM_FACTORY_RESET:
        if (m_systemMenu.isEntryEnabled(IDM_FACTORY_RESET))
            OnFactoryReset();
        break;
    case IDM_TOOL_SETTINGS:
        OnToolSettings();
        break;
    case IDM_SEARCH_REPORT:
        m_commands.OnSearchReport();
        break;
    case IDM_JOURNAL:
        m_commands.OnJournal();
        break;
    case IDM_FLEET:
        emit fleetWindowRequested();
        break;
    default:
        break;
    }
}

void NQ48ConfigToolDlg::OnSearch()
{
    m_commands.OnSearch();
}

void NQ48ConfigToolDlg::OnWriteSettings()
{
    m_commands.OnWriteSettings();
}

void NQ48ConfigToolDlg::OnFirmwareUpdate()
{
    m_commands.OnFirmwareUpdate();
}

void NQ48ConfigToolDlg::OnPinMonitor()
{
    m_commands.OnPinMonitor();
}

void NQ48ConfigToolDlg::OnFactoryReset()
{
    m_commands.OnFactoryReset();
}

void NQ48ConfigToolDlg::OnToolSettings()
{
    // Runs modally on this window and works on the shared context.
    DlgAppSetting dialog(m_context, this);
    dialog.exec();
}

void NQ48ConfigToolDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; only a show by the program itself counts here.
    if (!event->spontaneous())
        m_systemMenu.windowShown();
}

bool NQ48ConfigToolDlg::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    // The system menu sees each native message first; QDialog gets only those it did not handle.
    return m_systemMenu.nativeEvent(eventType, message, result) ||
           QDialog::nativeEvent(eventType, message, result);
}

bool NQ48ConfigToolDlg::event(QEvent *event)
{
    if (event->type() == WM_CURSOR_MODE) {
        // Open to any sender: an event without the message's parameters changes nothing.
        if (const auto *message = dynamic_cast<const WindowMessage *>(event))
            SetCursorMode(message->wParam());
        // The message counts as handled even when its parameters were missing, so it does not
        // travel on to QDialog.
        return true;
    }
    return QDialog::event(event);
}

void NQ48ConfigToolDlg::SetCursorMode(quint32 mode)
{
    // Modes 1 and 2 stay until another mode replaces them. Mode 0 removes the cursor and leaves
    // 255 as the recorded mode, and any other value changes nothing.
    switch (mode) {
    case 0:
        m_cursorMode = 0;
        // The arrow once, then the usual cursors again.
        unsetCursor();
        QCursor::setPos(QCursor::pos());
        m_cursorMode = 255;
        break;
    case 1:
        m_cursorMode = 1;
        setCursor(Qt::WaitCursor);
        break;
    case 2:
        m_cursorMode = 2;
        setCursor(Qt::BusyCursor);
        break;
    default:
        break;
    }
}

void NQ48ConfigToolDlg::keyPressEvent(QKeyEvent *event)
{
    // Escape neither closes the window nor cancels anything.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog would reject the dialog on Escape; accepting the event here keeps it from
        // getting that far. Escape with a modifier still goes to QDialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void NQ48ConfigToolDlg::OnOK()
{
    // The OK button asks the same question as closing the window does in closeEvent().
    if (ConfirmClose())
        accept();
}

void NQ48ConfigToolDlg::closeEvent(QCloseEvent *event)
{
    if (!ConfirmClose()) {
        // An ignored close event leaves the window open with its edits.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool NQ48ConfigToolDlg::ConfirmClose()
{
    // Without unsaved edits the window closes with no question; otherwise only Yes lets it go.
    if (!IsDeviceModified(m_nSelected))
        return true;
    return MessageBoxService::appBox(StringTable::load(IDS_CONFIRM_EXIT_MODIFIED),
                                     QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::NoButton, this) == QMessageBox::Yes;
}

void NQ48ConfigToolDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The first click of the pair may already have the menu waiting to open, which would get
        // in the way of the gesture.
        m_systemMenu.cancelPendingOpen();
        // The count rises even while maskSetting is off. If the setting is on at a later right
        // double click and the count has reached GESTURE_DOUBLE_CLICKS, that click turns the
        // extended mode on.
        ++m_nRightDoubleClicks;
        if (m_nRightDoubleClicks >= GESTURE_DOUBLE_CLICKS && m_context.settings.maskSetting)
            m_pages->setExtendedMode(true);
    }
    QDialog::mouseDoubleClickEvent(event);
}

void NQ48ConfigToolDlg::contextMenuEvent(QContextMenuEvent *event)
{
    // The default handling runs only when the system menu did not take the event.
    if (!m_systemMenu.contextMenu(event))
        QDialog::contextMenuEvent(event);
}
