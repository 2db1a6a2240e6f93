/*
 * Drives the tool's main window through Qt Test, without a network or a real device. The shared
 * test context plays the part of a search result: init() refills its device table before each
 * test, listDevices() makes the window show it, and the test then edits fields, selects rows or
 * sends events and reads the window back. Message boxes are scripted, so an answer has to be
 * queued before the call that asks, and the boxes shown are collected afterwards with takeShown().
 * Real modal dialogs block their caller, so tests that open one arm a zero-delay timer first,
 * which inspects and closes the dialog from inside its own event loop.
 */
#include "DeviceFixture.h"
#include "GuiSeams.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "core/protocol/DeviceTable.h"
#include "core/settings/ToolSettings.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "gui/runner/WindowMessage.h"
#include "pages/DevicePages.h"
#include "pages/DlgNetwork.h"
#include "pages/DlgOption.h"
#include "pages/DlgSerial.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/dialogs/DlgNoticeOldFw.h"
#include "widgets/dialogs/DlgSearchReport.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/res/MainWindowTemplate.h"
#include "widgets/res/NetworkPageTemplate.h"
#include "widgets/res/SerialPageTemplate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace {

// Rebuilds the shared table with devices numbered from 1, so index i holds No. i+1: fillTable(3)
// gives No. 1 to 3 at indexes 0 to 2. The default firmware 1.30 lies above the old-firmware limit,
// so selecting such a device raises no notice. There is no range check here; count must fit the
// table.
void fillTable(int count, quint8 major = 1, quint8 minor = 30)
{
    testContext().ReleaseDeviceTable();
    for (int i = 0; i < count; ++i)
        testContext().DeviceTable[size_t(i)] = DeviceFixture::entry(i + 1, major, minor);
    testContext().DeviceCount = count;
}

// The window with its command entry points counted.
class MainWindow : public NQ48ConfigToolDlg
{
public:
    // Takes its title from the app object, so setTitles() must have run before a window is built;
    // initTestCase() sees to that.
    explicit MainWindow(NQ48ConfigToolApp &app)
        : NQ48ConfigToolDlg(testContext(), app.windowTitle())
    {}
    int searches = 0;
    int factoryResets = 0;

protected:
    // Neither override calls the base class, so pressing Enter or triggering the menu entry only
    // raises a counter and no search or reset is started.
    void OnSearch() override { ++searches; }
    void OnFactoryReset() override { ++factoryResets; }
};

} // namespace

// Each private slot is one test, except the four Qt Test treats specially: initTestCase(), init(),
// cleanup() and the slots ending in _data, which supply rows to the test of the same name. Tests
// build their own window, but share the context, the settings and the message box queue, which is
// why init() resets all of these.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once, ahead of the first init().
    void initTestCase()
    {
        m_app.setTitles(QStringLiteral("Pluvo NQ48 Configuration Tool"),
                        QStringLiteral("Pluvo NQ48 Configuration Tool  Ver 1.0.0"));
    }
    // Runs before each test and again for each data row, so a row doesn't see the edits or
    // settings of the one before it.
    void init()
    {
        m_seams.scriptMessageBoxes();
        m_seams.setAppTitle(QStringLiteral("Pluvo NQ48 Configuration Tool"));
        // Records the row index instead of opening the modal notice, which would block the test.
        // oldFirmwareOpensTheNotice() removes this hook to get the real dialog.
        m_seams.setOldFirmwareNotice([this](QWidget *, int index) { m_notices.append(index); });
        TestSupport::clearSettings();
        // Drops boxes left over from an earlier test; many tests check that takeShown() is empty
        // or has exactly one entry.
        MessageBoxService::takeShown();
        testContext().settings = ToolSettingValues{};
        m_notices.clear();
        fillTable(3);
    }
    // Qt Test also calls this after a failed test, so the seams don't leak into the next one.
    void cleanup() { m_seams.reset(); }

    // The table already holds three devices here, but the window shows none of them until a state
    // is applied; the constructor alone must leave the list empty.
    void opensEmptyAndDisabled()
    {
        MainWindow window(m_app);
        QCOMPARE(window.windowTitle(), m_app.windowTitle());
        auto *list = list_(window);
        QCOMPARE(list->rowCount(), 0);
        QVERIFY(!list->isEnabled());
        QVERIFY(!window.control(IDC_WRITE_SETTINGS)->isEnabled());
        QVERIFY(!window.control(IDC_FIRMWARE_UPDATE)->isEnabled());
        // Factory reset is available with no device selected; only a device with old firmware or a
        // state that disables it takes it away.
        QVERIFY(window.isMenuEntryEnabled(IDM_FACTORY_RESET));
        QVERIFY(window.control(IDC_PIN_MONITOR)->isHidden());
        // -1 stands for no device, in selected() and prevSelected() alike.
        QCOMPARE(window.selected(), -1);
        auto *tabs = qobject_cast<QTabWidget *>(window.control(IDC_PAGE_TABS));
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("ネットワーク設定"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("シリアル設定"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("オプション設定"));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("No."));
        QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("MAC Address"));
        // Measured in the list's own font, so the check holds whatever font the platform picks.
        const QFontMetrics metrics(list->font());
        // At least as wide as an address; tst_devicelist checks that the columns fit.
        QVERIFY(list->columnWidth(1) >=
                metrics.horizontalAdvance(QStringLiteral("00:00:00:00:00:00")));
        QVERIFY(list->showGrid());
    }

    // The window reads its icon from an XPM copy of the PNG the packages ship.
    void windowIconIsTheShippedPicture()
    {
        MainWindow window(m_app);
        const QImage shipped = QImage(QStringLiteral(":/shipped/NQ48ConfigTool.png"))
                                   .convertToFormat(QImage::Format_ARGB32);
        // A missing resource loads as a null image without any error, so this separates a
        // packaging problem from a wrong picture.
        QVERIFY(!shipped.isNull());
        // Both sides are brought to the same pixel format because QImage treats images of
        // different formats as unequal, even when they look the same.
        QCOMPARE(window.windowIcon()
                     .pixmap(shipped.size())
                     .toImage()
                     .convertToFormat(QImage::Format_ARGB32),
                 shipped);
    }

    // The serial and option pages are built when their tab is first opened, in the
    // state the other pages are in.
    void hiddenPagesAreBuiltWhenTheirTabOpens()
    {
        MainWindow window(m_app);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // findChild() looks at the widget tree without asking the window for the page, so the
        // check can't itself cause the page to be built.
        QVERIFY(!window.findChild<DlgSerial *>());
        QVERIFY(!window.findChild<DlgOption *>());

        auto *tabs = qobject_cast<QTabWidget *>(window.control(IDC_PAGE_TABS));
        tabs->setCurrentIndex(1);
        auto *serial = window.findChild<DlgSerial *>();
        QVERIFY(serial);
        QVERIFY(serial->isVisible());
        // The window is still in its empty state, so a page built this late must come up disabled
        // like the page that was there from the start.
        QVERIFY(!serial->controlWidget(IDC_SER_BAUD_RATE)->isEnabled());
        QCOMPARE(window.findChild<DlgOption *>(), window.optionPage());
        QCOMPARE(window.serialPage(), serial);
        // A page created after the window was laid out has to take the size of its tab; otherwise
        // it would show at its default size.
        QCOMPARE(serial->size(), tabs->widget(1)->size());

        tabs->setCurrentIndex(2);
        QVERIFY(window.optionPage()->isVisible());
        // Building a page fills the existing tab and must not add another one.
        QCOMPARE(tabs->count(), 3);
    }

    void pinMonitorButtonFollowsTheSetting()
    {
        // Written before the window is constructed, as nothing later in this test makes the window
        // read the setting again. The clearSettings() call in init() removes it for the next test.
        SettingKey::PinMonitor.write(1);
        MainWindow window(m_app);
        QVERIFY(!window.control(IDC_PIN_MONITOR)->isHidden());
    }

    // Ties the numberings together: row 1 is table index 1, shows No. 2, carries 2 as its user
    // data and has the address ending in 02.
    void listShowsTheDevicesAndSelectsTheFirst()
    {
        MainWindow window(m_app);
        listDevices(window);
        auto *list = list_(window);
        QCOMPARE(list->rowCount(), 3);
        QCOMPARE(list->item(1, 0)->text(), QStringLiteral("2"));
        QCOMPARE(list->item(1, 0)->data(Qt::UserRole).toInt(), 2);
        QCOMPARE(list->item(1, 1)->text(), QStringLiteral("00:80:4C:00:00:02"));
        QCOMPARE(window.selected(), 0);
        // listDevices() forgets the selection first, so there is no previous device even though
        // row 0 has just been selected.
        QCOMPARE(window.prevSelected(), -1);
        QCOMPARE(qobject_cast<QLabel *>(window.control(IDC_SELECTION_TEXT))->text(),
                 QStringLiteral("選択 No. 1"));
        QCOMPARE(versionText(window), QStringLiteral("1.30"));
        QVERIFY(window.control(IDC_FIRMWARE_UPDATE)->isEnabled());
        QVERIFY(window.control(IDC_WRITE_SETTINGS)->isEnabled());
        QCOMPARE(portField(window)->text(), QStringLiteral("10001"));
        QVERIFY(MessageBoxService::takeShown().isEmpty());
    }

    void escapeDoesNothing()
    {
        MainWindow window(m_app);
        listDevices(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A key press goes to the focused widget first, so Escape is tried on the list and on two
        // buttons. QDialog's default handling would reject and close the window.
        for (QWidget *target : {static_cast<QWidget *>(list_(window)), window.control(IDC_OK),
                                window.control(IDC_SEARCH)}) {
            QTest::keyClick(target, Qt::Key_Escape);
            QVERIFY(window.isVisible());
        }
        // 0 is also the value of QDialog::Rejected, so this alone wouldn't show that the dialog
        // stayed open; the visibility check in the loop does.
        QCOMPARE(window.result(), 0);
        QCOMPARE(window.searches, 0);
    }

    // Return pressed in the list must reach OnSearch() exactly once and must not act as the OK
    // button, which would close the window.
    void enterStartsASearch()
    {
        MainWindow window(m_app);
        listDevices(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        list_(window)->setFocus();
        QTest::keyClick(list_(window), Qt::Key_Return);
        QCOMPARE(window.searches, 1);
        QVERIFY(window.isVisible());
    }

    void reselectingTheSelectedRowDoesNotReload()
    {
        MainWindow window(m_app);
        listDevices(window);
        // The edit serves as a marker: a reload would put 10001 back, and a check for changes
        // would show a message box.
        portField(window)->setText(QStringLiteral("81"));
        // Clearing the list's selection makes the next SelectRow(0) a real change for the widget,
        // while the window still counts device 0 as selected.
        list_(window)->clearSelection();
        window.SelectRow(0);
        QCOMPARE(portField(window)->text(), QStringLiteral("81"));
        QVERIFY(MessageBoxService::takeShown().isEmpty());
    }

    // A device counts as modified by comparing its fields with its stored block, not by noting
    // that something was typed: 81 differs from 10001, and typing 10001 again makes it unmodified.
    void changeAndChangeBackAsksNothing()
    {
        MainWindow window(m_app);
        listDevices(window);
        const QByteArray before = testContext().DeviceTable[0].block.bytes();
        portField(window)->setText(QStringLiteral("81"));
        QVERIFY(window.IsDeviceModified(0));
        QCOMPARE(testContext().DeviceTable[0].block.bytes(),
                 before); // asking leaves the block alone
        portField(window)->setText(QStringLiteral("10001"));
        QVERIFY(!window.IsDeviceModified(0));
        window.SelectRow(1);
        QVERIFY(MessageBoxService::takeShown().isEmpty());
        QCOMPARE(window.selected(), 1);
        QCOMPARE(window.prevSelected(), 0);
    }

    void modifiedOutsideTheTableIsFalse()
    {
        MainWindow window(m_app);
        listDevices(window);
        // With device 0 now counting as modified, a false answer for the other indexes must come
        // from the range check. Three devices make 0 to 2 valid, so -1, 3 and 16 all fall outside.
        portField(window)->setText(QStringLiteral("0"));
        QVERIFY(!window.IsDeviceModified(-1));
        QVERIFY(!window.IsDeviceModified(3));
        QVERIFY(!window.IsDeviceModified(16));
        QVERIFY(window.IsDeviceModified(0));
        QVERIFY(MessageBoxService::takeShown().isEmpty());
    }

    void editedDeviceAsksBeforeAnotherIsSelected()
    {
        MainWindow window(m_app);
        listDevices(window);
        portField(window)->setText(QStringLiteral("0")); // invalid: counts as a change
        // The box is answered inside SelectRow(), so the answer has to be in the queue beforehand.
        MessageBoxService::queueAnswer(QMessageBox::Yes);
        // SelectRow() takes a zero-based row while the message names device numbers: going from
        // row 0 to row 2 reads as No.1 and No.3.
        window.SelectRow(2);
        const auto shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1); // no page message
        QCOMPARE(shown[0].caption, MessageBoxService::appTitle());
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(
            shown[0].text,
            QStringLiteral("（No.1）の情報は変更されていますが、［設定］が行われずに（No.3）が選"
                           "択されました。\n（No.1）への変更内容は反映されませんが、よろしいで"
                           "すか？"));
        QCOMPARE(window.selected(), 2);
        // The port now comes from the third device's block; the rejected 0 is gone with the first
        // device's edits.
        QCOMPARE(portField(window)->text(), QStringLiteral("10001"));
    }

    // After No, the window keeps device 0 at once, but the list has already moved to row 1. A
    // timer moves the list back later, so for a short time the two disagree, and code reading the
    // list's current row in that time gets the wrong device.
    void noKeepsTheOldDevice()
    {
        MainWindow window(m_app);
        listDevices(window);
        window.show();
        portField(window)->setText(QStringLiteral("81"));
        const QByteArray before = testContext().DeviceTable[0].block.bytes();
        MessageBoxService::queueAnswer(QMessageBox::No);
        QElapsedTimer timer;
        // Started before SelectRow(), so the measured time includes the whole delay of the
        // re-select timer.
        timer.start();
        window.SelectRow(1);
        QCOMPARE(MessageBoxService::takeShown().size(), 1);
        QCOMPARE(window.selected(), 0);
        QCOMPARE(list_(window)->currentRow(), 1); // until the re-select timer fires
        QTRY_COMPARE(selectedRow(window), 0);
        // Checks that the list was moved back by the delayed timer and not directly within
        // SelectRow().
        QVERIFY2(timer.elapsed() >= 150, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(window.selected(), 0);
        QCOMPARE(portField(window)->text(), QStringLiteral("81"));
        // The edit lives on in the field only; asking and refusing must not write it into the
        // table.
        QCOMPARE(testContext().DeviceTable[0].block.bytes(), before);
        QVERIFY(MessageBoxService::takeShown().isEmpty()); // the re-selection asks nothing
    }

    // An empty list selection is not a choice of another device, so the window keeps the device
    // and its label. Otherwise the fields would belong to no device.
    void losingTheSelectionKeepsTheDevice()
    {
        MainWindow window(m_app);
        listDevices(window);
        window.SelectRow(1);
        list_(window)->clearSelection();
        QCOMPARE(window.selected(), 1);
        QCOMPARE(qobject_cast<QLabel *>(window.control(IDC_SELECTION_TEXT))->text(),
                 QStringLiteral("選択 No. 2"));
    }

    // The asked column also decides whether an answer is queued, so in the unchanged row the
    // answer is never used. An empty port can't be stored and therefore counts as a change.
    void closeAsksOnlyWhenModified_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        QTest::newRow("unchanged") << "10001" << int(QMessageBox::No) << false << true;
        QTest::newRow("changed, yes") << "81" << int(QMessageBox::Yes) << true << true;
        QTest::newRow("changed, no") << "81" << int(QMessageBox::No) << true << false;
        QTest::newRow("invalid, no") << "" << int(QMessageBox::No) << true << false;
    }
    void closeAsksOnlyWhenModified()
    {
        QFETCH(QString, port);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        // Both ways out must ask the same question, yet they end with different results: OK gives
        // Accepted, closing the window gives Rejected.
        for (const bool byButton : {true, false}) {
            MainWindow window(m_app);
            listDevices(window);
            window.show();
            portField(window)->setText(port);
            if (asked) // an unused answer would stay queued for later tests
                MessageBoxService::queueAnswer(QMessageBox::StandardButton(answer));
            if (byButton)
                qobject_cast<QPushButton *>(window.control(IDC_OK))->click();
            else
                window.close();
            const auto shown = MessageBoxService::takeShown();
            QCOMPARE(shown.size(), asked ? 1 : 0);
            if (asked) {
                // This box is captioned with the program name, whereas the question on changing
                // devices uses the application title.
                QCOMPARE(shown[0].caption, MessageBoxService::programName());
                QCOMPARE(shown[0].text,
                         QStringLiteral("情報は変更されています。このまま終了すると変更内容は反映さ"
                                        "れません。\n（NQ48 に反映させるためには、終了の前に［設定"
                                        "］を行ってください）\n\n．．．終了しますか？"));
            }
            QCOMPARE(window.isVisible(), !closed);
            // After a refused close the dialog is still running, so its result isn't checked.
            if (closed)
                QCOMPARE(window.result(),
                         byButton ? int(QDialog::Accepted) : int(QDialog::Rejected));
        }
    }

    // Extended mode needs the mask setting and six right double-clicks. Five is just below the
    // limit; eight shows that further clicks don't switch it off again.
    void extendedGesture_data()
    {
        QTest::addColumn<bool>("mask");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("extended");
        QTest::newRow("mask off, 10") << false << 10 << false;
        QTest::newRow("mask on, 5") << true << 5 << false;
        QTest::newRow("mask on, 6") << true << 6 << true;
        QTest::newRow("mask on, 8") << true << 8 << true;
    }
    void extendedGesture()
    {
        QFETCH(bool, mask);
        QFETCH(int, clicks);
        QFETCH(bool, extended);
        // Set before the window is built, so the whole gesture takes place with the mask in
        // effect.
        testContext().settings.maskSetting = mask;
        MainWindow window(m_app);
        window.show();
        for (int i = 0; i < clicks; ++i)
            QTest::mouseDClick(&window, Qt::RightButton, {}, QPoint(3, 3));
        QCOMPARE(window.pages().extendedMode(), extended);
        // The UDP mode control is hidden in normal mode and serves as the visible sign that the
        // pages followed the switch.
        auto *udpMode = window.networkPage()->controlWidget(IDC_NET_UDP_MODE);
        QCOMPARE(!udpMode->isHidden(), extended);
        // A right double-click never opens the menu.
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        QVERIFY(!window.systemMenu()->isVisible());
    }

    // Versions below 1.23 are old. Major counts first, so 0.99 is old despite its high minor.
    // Minor is a whole number, not a decimal fraction: 1.5 means minor 5, which is below 23 and
    // therefore old. It is also shown without padding, so 2 and 0 give 2.0.
    void firmwareVersions_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("old");
        QTest::newRow("0.99") << 0 << 99 << "0.99" << true;
        QTest::newRow("1.5") << 1 << 5 << "1.5" << true;
        QTest::newRow("1.22") << 1 << 22 << "1.22" << true;
        QTest::newRow("1.23") << 1 << 23 << "1.23" << false;
        QTest::newRow("2.00") << 2 << 0 << "2.0" << false;
    }
    void firmwareVersions()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(QString, shown);
        QFETCH(bool, old);
        // Row 0 keeps firmware 1.30, so listDevices() raises no notice and a recorded one can only
        // come from selecting row 1.
        fillTable(2);
        testContext().DeviceTable[1] = DeviceFixture::entry(2, quint8(major), quint8(minor));
        MainWindow window(m_app);
        listDevices(window);
        QVERIFY(window.isMenuEntryEnabled(IDM_FACTORY_RESET));
        window.SelectRow(1);
        QCOMPARE(versionText(window), shown);
        // The notice receives the row index, not the device number: device No. 2 is reported as 1,
        // and exactly once.
        QCOMPARE(m_notices, old ? QList<int>{1} : QList<int>{});
        QCOMPARE(window.isMenuEntryEnabled(IDM_FACTORY_RESET), !old);
        // The menu's action must agree with isMenuEntryEnabled(), since the action is what the
        // user can click.
        QCOMPARE(window.systemMenu()->actions().at(0)->isEnabled(), !old);
    }

    void oldFirmwareOpensTheNotice()
    {
        m_seams.setOldFirmwareNotice(nullptr);
        fillTable(2, 1, 20);
        MainWindow window(m_app);
        window.show();
        QString opened;
        // Must be armed before listDevices(), which selects row 0 and then doesn't return until
        // the notice is closed. If no dialog opens, the string stays empty and the comparison
        // below fails.
        QTimer::singleShot(0, this, [&opened] {
            if (auto *dialog = QApplication::activeModalWidget()) {
                opened = QString::fromLatin1(dialog->metaObject()->className());
                dialog->close();
            }
        });
        listDevices(window);
        QCOMPARE(opened, QStringLiteral("DlgNoticeOldFw"));
        // Closing the notice doesn't cancel the selection; the device with old firmware is still
        // the selected one.
        QCOMPARE(window.selected(), 0);
    }

    void startupRunsTheMainWindow()
    {
        NQ48ConfigToolApp app;
        app.setInstanceName(QStringLiteral("tst_mainwnd"));
        // Replaces the socket startup with one that reports success, so the run doesn't depend on
        // the machine's network.
        app.setSocketStartup([] { return true; });
        QString title;
        QString className;
        QTimer::singleShot(0, this, [&] {
            if (auto *window = QApplication::activeModalWidget()) {
                title = window->windowTitle();
                className = QString::fromLatin1(window->metaObject()->className());
                window->close();
            }
        });
        // InitInstance() runs the main window modally and returns only once the timer above has
        // closed it.
        QCOMPARE(app.InitInstance(), 0);
        // The app creates its own window here, hence the base class name and not the counting
        // subclass used elsewhere.
        QCOMPARE(className, QStringLiteral("NQ48ConfigToolDlg"));
        QVERIFY(title.startsWith(QStringLiteral("Pluvo NQ48 Configuration Tool  Ver ")));
    }

    // The states are applied one after another to the same window, so each check also covers what
    // the previous state left behind. Changing their order changes the expected values.
    void statesSetTheControls()
    {
        MainWindow window(m_app);
        listDevices(window);
        // Firmware 1.10 is below 1.23, so showing it disables the factory reset entry. That gives
        // the unchanged check after SearchFailed a value that differs from the one a new window
        // starts with.
        testContext().DeviceTable[0] = DeviceFixture::entry(1, 1, 10);
        window.ShowDevice(testContext().DeviceTable[0]);
        QVERIFY(!window.isMenuEntryEnabled(IDM_FACTORY_RESET));

        window.applyState(NQ48ConfigToolDlg::State::SearchFailed);
        QCOMPARE(list_(window)->rowCount(), 0);
        QVERIFY(!list_(window)->isEnabled());
        QVERIFY(!window.control(IDC_WRITE_SETTINGS)->isEnabled());
        QVERIFY(window.control(IDC_FIRMWARE_UPDATE)->isEnabled()); // unchanged
        QVERIFY(!window.isMenuEntryEnabled(IDM_FACTORY_RESET));    // unchanged
        QVERIFY(versionText(window).isEmpty());

        window.applyState(NQ48ConfigToolDlg::State::AfterFactoryReset);
        QVERIFY(!window.control(IDC_FIRMWARE_UPDATE)->isEnabled());
        QVERIFY(!window.isMenuEntryEnabled(IDM_FACTORY_RESET));

        window.applyState(NQ48ConfigToolDlg::State::SearchFoundNothing);
        QVERIFY(!list_(window)->isEnabled());
        // This state does set the entry, unlike the two before it, so the reset disabled by the
        // old device becomes available again.
        QVERIFY(window.isMenuEntryEnabled(IDM_FACTORY_RESET));
        QVERIFY(window.control(IDC_SELECTION_TEXT)->isHidden());
        QVERIFY(!window.control(IDC_VERSION_FRAME)->isHidden());
    }

    void rowsOutsideTheTableAreIgnored()
    {
        MainWindow window(m_app);
        listDevices(window);
        // Makes the list longer than the table, so row 2 can still be clicked although only
        // indexes 0 and 1 are valid.
        testContext().DeviceCount = 2; // the list still shows a third row
        window.SelectRow(2);
        QCOMPARE(window.selected(), 0);
        // The list must go back to the window's device as well; otherwise the highlighted row and
        // the shown fields would belong to different devices.
        QCOMPARE(selectedRow(window), 0);
    }

    // The order matters beyond appearance: other tests trigger entries by position, 0 for the
    // reset, 2 for the tool settings and 3 for the search report.
    void systemMenuEntries()
    {
        MainWindow window(m_app);
        const QList<QAction *> actions = window.systemMenu()->actions();
        QCOMPARE(actions.size(), 7);
        QCOMPARE(actions[0]->data().toInt(), int(IDM_FACTORY_RESET));
        QCOMPARE(actions[0]->text(), QStringLiteral("NQ48 の初期化..."));
        QVERIFY(actions[1]->isSeparator());
        QCOMPARE(actions[2]->data().toInt(), int(IDM_TOOL_SETTINGS));
        QCOMPARE(actions[2]->text(), QStringLiteral("ツール設定..."));
        QCOMPARE(actions[3]->data().toInt(), int(IDM_SEARCH_REPORT));
        QCOMPARE(actions[3]->text(), QStringLiteral("検索の詳細..."));
        QCOMPARE(actions[4]->data().toInt(), int(IDM_JOURNAL));
        QCOMPARE(actions[4]->text(), QStringLiteral("作業記録..."));
        QCOMPARE(actions[5]->data().toInt(), int(IDM_FLEET));
        QCOMPARE(actions[5]->text(), QStringLiteral("複数台の操作..."));
        QVERIFY(actions[6]->isSeparator());

        actions[0]->trigger();
        QCOMPARE(window.factoryResets, 1);
        testContext().DeviceTable[0] = DeviceFixture::entry(1, 1, 10);
        window.ShowDevice(testContext().DeviceTable[0]);
        // Firmware 1.10 has disabled the entry, so this trigger must not reach OnFactoryReset()
        // and the count stays at 1.
        actions[0]->trigger();
        QCOMPARE(window.factoryResets, 1);
    }

    void toolSettingsEntryRunsTheDialog()
    {
        MainWindow window(m_app);
        window.show();
        bool seen = false;
        QTimer::singleShot(0, this, [&seen] {
            if (auto *dialog = QApplication::activeModalWidget()) {
                seen = dialog->objectName() == QStringLiteral("DlgAppSetting");
                dialog->close();
            }
        });
        // Returns only after the dialog has closed, so the flag set by the timer can be read right
        // after it.
        window.systemMenu()->actions().at(2)->trigger();
        QVERIFY(seen);
    }

    void searchReportEntryRunsTheDialog()
    {
        MainWindow window(m_app);
        window.show();
        QString text;
        QTimer::singleShot(0, this, [&text] {
            // The cast fails for a dialog of another class, so the text is taken from a search
            // report only.
            if (auto *dialog = qobject_cast<DlgSearchReport *>(QApplication::activeModalWidget())) {
                text = dialog->text();
                dialog->close();
            }
        });
        window.systemMenu()->actions().at(3)->trigger();
        // Before any search: no PC address was looked at.
        QVERIFY2(
            text.startsWith(QStringLiteral("このPCには検索に使えるIPv4アドレスがありません。")),
            qPrintable(text));
    }

    void menuOpensByKeyboardAndByRightClick()
    {
#ifdef Q_OS_WIN
        QSKIP("on Windows the entries are in the window's own system menu (NativeWindow), "
              "not in this menu");
#endif
        MainWindow window(m_app);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::keyClick(&window, Qt::Key_F10, Qt::ShiftModifier);
        // The menu may open after the key event has been handled, hence the polling check.
        QTRY_VERIFY(window.systemMenu()->isVisible());
        window.systemMenu()->close();

        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3),
                                window.mapToGlobal(QPoint(3, 3)));
        QApplication::sendEvent(&window, &click);
        // A right click opens the menu only after a delay, because it might be the first half of a
        // right double-click, which belongs to the extended-mode gesture and must not open the
        // menu.
        QVERIFY(!window.systemMenu()->isVisible());
        QTRY_VERIFY(window.systemMenu()->isVisible());
        window.systemMenu()->close();
    }

    // Opening the window menu gives no child of the window a native window of its own
    // (each showed up as an X window named after the tool), on any way it opens.
    void noChildTurnsNativeWhenTheMenuOpens_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("Shift+F10") << true;
        QTest::newRow("right click") << false;
    }
    // Checks before the first opening and after two, since the second time runs with a menu and
    // window handle that already exist.
    void noChildTurnsNativeWhenTheMenuOpens()
    {
        QFETCH(bool, byKeyboard);
        MainWindow window(m_app);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto nativeChildren = [&window] {
            QStringList names;
            for (const QWidget *child : window.findChildren<QWidget *>()) {
                // Any one of the three signs marks a native child. internalWinId() only reports an
                // existing handle, while winId() would create one and so cause the very thing
                // being looked for. Children that are windows themselves, such as menus, are left
                // out because they need a handle.
                if (!child->isWindow() && (child->testAttribute(Qt::WA_NativeWindow) ||
                                           child->internalWinId() || child->windowHandle()))
                    names << QString::fromLatin1(child->metaObject()->className()) +
                                 QLatin1Char(' ') + child->objectName();
            }
            return names;
        };
        QCOMPARE(nativeChildren(), QStringList());
#ifdef Q_OS_WIN
        // The entries went into the window's own system menu, through the top level's
        // handle, when the window showed.
        QVERIFY(window.windowHandle());
        return;
#endif
        for (int time = 0; time < 2; ++time) {
            if (byKeyboard) {
                QTest::keyClick(&window, Qt::Key_F10, Qt::ShiftModifier);
            } else {
                QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(3, 3),
                                        window.mapToGlobal(QPoint(3, 3)));
                QApplication::sendEvent(&window, &click);
            }
            QTRY_VERIFY(window.systemMenu()->isVisible());
            window.systemMenu()->close();
        }
        QCOMPARE(nativeChildren(), QStringList());
        // The top level itself is meant to be native; only its children must not be.
        QVERIFY(window.windowHandle());
    }

    // Where a system menu opens: at the window's top-left, just below the title bar.
    void menuOpensAtTheWindowTopLeft()
    {
#ifdef Q_OS_WIN
        QSKIP("on Windows the entries are in the window's own system menu (NativeWindow), "
              "not in this menu");
#endif
        MainWindow window(m_app);
        // Moves the window off the screen's origin. There, a menu opened at global 0,0 by mistake
        // would look correct.
        window.move(240, 180);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_Space, Qt::AltModifier);
        QTRY_VERIFY(window.systemMenu()->isVisible());
        const QPoint expected = window.mapToGlobal(QPoint(0, 0));
        // Logged before the comparison, so the positions are in the output when it fails.
        qInfo("window client area at %d,%d; menu at %d,%d", expected.x(), expected.y(),
              window.systemMenu()->pos().x(), window.systemMenu()->pos().y());
        QCOMPARE(window.systemMenu()->pos(), expected);
        // A platform may ignore move(); this makes sure the position check above really told the
        // window's corner from the screen's origin.
        QVERIFY(expected != QPoint(0, 0));
        window.systemMenu()->close();
    }

    // Only 1 and 2 select a special cursor; 0 and the unknown value 7 both end as mode 255 with
    // the arrow, which is also the mode a new window has.
    void cursorMode_data()
    {
        QTest::addColumn<int>("wParam");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("shape");
        QTest::newRow("wait") << 1 << 1 << int(Qt::WaitCursor);
        QTest::newRow("starting") << 2 << 2 << int(Qt::BusyCursor);
        QTest::newRow("arrow") << 0 << 255 << int(Qt::ArrowCursor);
        QTest::newRow("other value") << 7 << 255 << int(Qt::ArrowCursor);
    }
    void cursorMode()
    {
        QFETCH(int, wParam);
        QFETCH(int, mode);
        QFETCH(int, shape);
        MainWindow window(m_app);
        QCOMPARE(window.cursorMode(), quint8(255));
        QCoreApplication::postEvent(&window, new WindowMessage(WM_CURSOR_MODE, quint32(wParam), 0));
        // Has the same event type but isn't a WindowMessage, so the handler must check the class
        // before reading wParam. As it arrives second, it would overwrite the mode if it weren't
        // ignored.
        QCoreApplication::postEvent(&window, new QEvent(WM_CURSOR_MODE)); // no parameters: ignored
        // Delivers both events now, in the order posted, without running an event loop.
        QCoreApplication::sendPostedEvents(&window);
        QCOMPARE(window.cursorMode(), quint8(mode));
        QCOMPARE(int(window.cursor().shape()), shape);
    }

    void screenshot()
    {
        MainWindow window(m_app);
        listDevices(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString folder = qEnvironmentVariable("NQ48_BINARY_DIR", QDir::tempPath()) +
                               QStringLiteral("/screenshots");
        // mkpath() also succeeds when the folder exists, so repeated runs replace the pictures.
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(window.grab().save(folder + QStringLiteral("/mainwnd.png")));
        auto *tabs = qobject_cast<QTabWidget *>(window.control(IDC_PAGE_TABS));
        // Tab 0 is already in the first picture. Switching to the others also builds their pages
        // before they are grabbed.
        for (int tab : {1, 2}) {
            tabs->setCurrentIndex(tab);
            QVERIFY(window.grab().save(folder + QStringLiteral("/mainwnd-tab%1.png").arg(tab)));
        }
    }

private:
    static QTableWidget *list_(const NQ48ConfigToolDlg &window)
    {
        return qobject_cast<QTableWidget *>(window.control(IDC_DEVICE_LIST));
    }
    static QLineEdit *portField(const NQ48ConfigToolDlg &window)
    {
        return qobject_cast<QLineEdit *>(window.networkPage()->controlWidget(IDC_NET_LOCAL_PORT));
    }
    static QString versionText(const NQ48ConfigToolDlg &window)
    {
        return qobject_cast<QLabel *>(window.control(IDC_VERSION_DISPLAY))->text();
    }
    // Reads the selection, not the current row, as the two can differ while a re-select is
    // pending. Gives -1 both for no selected row and for several.
    static int selectedRow(const NQ48ConfigToolDlg &window)
    {
        const auto rows = list_(window)->selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.first().row() : -1;
    }
    // What a successful search does with the window.
    static void listDevices(NQ48ConfigToolDlg &window)
    {
        window.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        // Must come before SelectRow(0): selecting the device that is already selected doesn't
        // reload it, so a remembered row 0 would keep the old fields on screen.
        window.forgetSelection();
        window.SelectRow(0);
    }

    // Supplies the window titles for all tests but is never started; startupRunsTheMainWindow()
    // uses an app object of its own.
    NQ48ConfigToolApp m_app;
    // Row indexes passed to the old-firmware hook, in the order the notices were raised.
    QList<int> m_notices;
    // Declared after m_notices and so destroyed before it, because the hook it holds writes to
    // that list.
    GuiSeams m_seams;
};

// Creates the QApplication that widgets need and runs the slots. The moc include below is required
// because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwnd.moc"
