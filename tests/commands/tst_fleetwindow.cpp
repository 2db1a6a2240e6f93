/*
 * Drives the fleet window on five prepared device entries, with scripted message boxes and file
 * dialogs in place of real ones. Before each test or data row, init() refills the shared device
 * table and builds a new main dialog and fleet window, and cleanup() takes them down again. A test
 * usually checks some units, queues the answers the dialogs will need, clicks a button and then
 * reads the table, the result text, the written files or the boxes shown. Queuing must come before
 * the click, because the click runs the whole operation before it returns. Units are addressed by
 * zero-based table index, while the No. column shows that index plus one.
 */
#include "CommandTestSupport.h"
#include "DeviceFixture.h"
#include "GuiSeams.h"
#include "TestContext.h"
#include "TestSupport.h"

#include "core/protocol/BackupFile.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/HostInterfaces.h"
#include "core/protocol/InventoryFile.h"
#include "gui/fleet/FleetTable.h"
#include "gui/fleet/FleetWindow.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/platform/FileDialogService.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/PasswordVaultMemory.h"
#include "widgets/res/FleetTemplate.h"
#include "widgets/res/MainWindowTemplate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using Box = MessageBoxService::Request;

namespace {

// Five fixture units; the addresses are chosen so that text order and number order
// differ (.9 before .100), unit 3 runs old firmware and is a TCP client.
void fillFixture()
{
    // testContext() is shared by all tests, and searchesAgain() leaves a different set of units in
    // it, so the old table is dropped first.
    testContext().ReleaseDeviceTable();
    const quint8 last[] = {100, 9, 11, 12, 13};
    for (int i = 0; i < 5; ++i) {
        DeviceEntry entry = DeviceFixture::entry(i + 1, 1, i == 2 ? 22 : 30);
        entry.ipAddress = Ipv4Address(192, 168, 1, last[i]);
        // The same address that FixtureInterfaces reports, and the one expected in the PC address
        // column.
        entry.hostIpAddress = Ipv4Address(192, 168, 1, 2);
        QByteArray bytes = entry.block.bytes();
        // The address is held twice, in the entry and in the raw block. Both must agree, because
        // BackupFile::content() is given only the block. Offset + 3 is the last octet.
        bytes[DeviceInfoBlock::ipAddress.offset + 3] = char(last[i]);
        if (i == 2)
            bytes[DeviceInfoBlock::operationMode.offset] = char(DeviceInfoBlock::ModeTcpClient);
        // The edits above were made on a copy of the bytes, so they reach the entry only through a
        // new block.
        entry.block = DeviceInfoBlock(bytes);
        testContext().DeviceTable[std::size_t(i)] = entry;
    }
    // The count is kept apart from the entries and has to match the loop above.
    testContext().DeviceCount = 5;
}

// Joins the cells of one column from top to bottom, skipping hidden rows, so one string shows both
// the sort order and the effect of the filter. With units 1 and 3 hidden, the No. column reads "2
// 4 5".
QString column(const QTableWidget *list, int column)
{
    QStringList cells;
    for (int row = 0; row < list->rowCount(); ++row) {
        if (!list->isRowHidden(row))
            cells << list->item(row, column)->text();
    }
    return cells.join(QLatin1Char(' '));
}

// Stands in for the computer's network adapters in searchesAgain(). Both methods describe one
// Ethernet adapter with the same address and report success, so the result does not depend on the
// machine running the test.
class FixtureInterfaces : public HostInterfaceSource
{
public:
    bool addressTable(HostAddrTable &rows) override
    {
        HostAddrRow row;
        row.address = Ipv4Address(192, 168, 1, 2);
        rows = {row};
        return true;
    }
    bool adapterList(AdapterList &adapters) override
    {
        AdapterRecord adapter;
        adapter.adapterName = "lab0";
        adapter.description = "Lab adapter";
        adapter.type = AdapterRecord::TypeEthernet;
        adapter.ipAddress = Ipv4Address(192, 168, 1, 2);
        adapters = {adapter};
        return true;
    }
};

// Reads the literals as UTF-8, which the Japanese titles need.
QStringList texts(std::initializer_list<const char *> items)
{
    QStringList list;
    for (const char *item : items)
        list << QString::fromUtf8(item);
    return list;
}

// Callers use the result without a null check, so the id must belong to a push button in that
// window.
QPushButton *button(const QWidget *window, int id)
{
    return DialogBuilder::find<QPushButton>(window, id);
}

} // namespace

// The fleet window on fixture units, no exchange: the table (columns, sort, filter,
// check boxes, copy and CSV), the backups, the one reset question and the preview.
class TestFleetWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Settings stored by an earlier run or test must not reach the new windows.
        TestSupport::clearSettings();
        m_seams.scriptMessageBoxes();
        m_seams.scriptFileDialogs();
        // Unit 3 has old firmware, so the notice is replaced by a function that does nothing.
        m_seams.setOldFirmwareNotice([](QWidget *, int) {});
        // The table is filled before the windows are built, since showsTheColumns() expects the
        // rows without asking for a refresh.
        fillFixture();
        m_main = std::make_unique<NQ48ConfigToolDlg>(testContext(), QStringLiteral("NQ48"));
        m_window = std::make_unique<FleetWindow>(*m_main, testContext());
        m_list = DialogBuilder::find<QTableWidget>(m_window.get(), IDC_FLEET_LIST);
    }
    void cleanup()
    {
        // Reverse order of construction: the fleet window was given a reference to the main
        // dialog, and the seams are reset only once neither window is left to use them.
        m_window.reset();
        m_main.reset();
        m_seams.reset();
    }

    void showsTheColumns()
    {
        // A new column changes the enum count, the titles below and the title line in
        // copiesAndExports() together.
        QCOMPARE(m_list->columnCount(), int(FleetTable::ColumnCount));
        QStringList titles;
        for (int c = 0; c < m_list->columnCount(); ++c)
            titles << m_list->horizontalHeaderItem(c)->text();
        QCOMPARE(titles, (texts({"No.", "MACアドレス", "IPアドレス", "サブネットマスク", "ファーム",
                                 "機種", "動作モード", "ローカルポート", "PCアドレス"})));
        QStringList first;
        for (int c = 0; c < m_list->columnCount(); ++c)
            first << m_list->item(0, c)->text();
        QCOMPARE(first, (texts({"1", "00:80:4C:00:00:01", "192.168.1.100", "255.255.255.0", "1.30",
                                "0", "TCP Server", "10001", "192.168.1.2"})));
        // Nothing has been sorted yet, so row 2 is still index 2, the unit that fillFixture() made
        // different.
        QCOMPARE(m_list->item(2, FleetTable::ColumnMode)->text(), QStringLiteral("TCP Client"));
        QCOMPARE(m_list->item(2, FleetTable::ColumnFirmware)->text(), QStringLiteral("1.22"));
    }

    void sorts_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<QString>("numbers");
        QTest::newRow("No. down") << int(FleetTable::ColumnNo) << true
                                  << QStringLiteral("5 4 3 2 1");
        // The last octets 9, 11, 12, 13, 100 belong to units 2 3 4 5 1. Sorting the cells as text
        // would put .100 first and .9 last, giving 1 3 4 5 2.
        QTest::newRow("address, by number")
            << int(FleetTable::ColumnIp) << false << QStringLiteral("2 3 4 5 1");
        // Unit 3 has 1.22 and comes first. The other four tie at 1.30 and stay in number order.
        QTest::newRow("firmware") << int(FleetTable::ColumnFirmware) << false
                                  << QStringLiteral("3 1 2 4 5");
        // Descending puts "TCP Server" before "TCP Client", but tied units still run upwards.
        // Merely reversing the ascending result would give 5 4 2 1 3.
        QTest::newRow("mode") << int(FleetTable::ColumnMode) << true << QStringLiteral("1 2 4 5 3");
    }
    void sorts()
    {
        QFETCH(int, column);
        QFETCH(bool, descending);
        QFETCH(QString, numbers);
        // By the header, as a click on it sorts.
        QHeaderView *header = m_list->horizontalHeader();
        // setSortIndicator() works on a header that ignores clicks too, so clickability needs its
        // own check.
        QVERIFY(header->sectionsClickable());
        header->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        // The fetched variable named column hides the helper function, hence the :: prefix.
        QCOMPARE(::column(m_list, FleetTable::ColumnNo), numbers);
        // A row keeps its unit: the index follows the sort.
        for (int row = 0; row < m_list->rowCount(); ++row)
            QCOMPARE(m_window->table().indexOfRow(row) + 1,
                     m_list->item(row, FleetTable::ColumnNo)->text().toInt());
    }

    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("numbers");
        QTest::newRow("none") << QStringLiteral("") << QStringLiteral("1 2 3 4 5");
        // A lower-case part of 00:80:4C:00:00:03 must match, so the search is for a substring and
        // ignores case.
        QTest::newRow("MAC part, any case") << QStringLiteral("4c:00:00:03") << QStringLiteral("3");
        QTest::newRow("address") << QStringLiteral("192.168.1.1") << QStringLiteral("1 3 4 5");
        QTest::newRow("mode") << QStringLiteral("client") << QStringLiteral("3");
        QTest::newRow("firmware") << QStringLiteral("1.30") << QStringLiteral("1 2 4 5");
        QTest::newRow("nothing") << QStringLiteral("10.0.0.1") << QStringLiteral("");
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, numbers);
        DialogBuilder::find<QLineEdit>(m_window.get(), IDC_FLEET_FILTER)->setText(filter);
        QCOMPARE(column(m_list, FleetTable::ColumnNo), numbers);
    }

    // Space toggles the current row's box whichever cell is current; "全て選択" takes the
    // rows shown, and a row the filter hides is not chosen.
    void choosesByKeyboardAndButtons()
    {
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The list must have the focus as soon as the window opens, without a click or Tab.
        QCOMPARE(QApplication::focusWidget(), m_list);
        m_list->setCurrentCell(0, FleetTable::ColumnPort);
        QTest::keyClick(m_list, Qt::Key_Space);
        QTest::keyClick(m_list, Qt::Key_Down);
        QTest::keyClick(m_list, Qt::Key_Space);
        // Space checks row 0, Down moves to row 1 and Space checks that. The next Space clears row
        // 1 again, leaving only index 0. The outer parentheses keep the comma in the braces from
        // splitting the macro's arguments.
        QCOMPARE(m_window->table().chosen(), (QList<int>{0, 1}));
        QTest::keyClick(m_list, Qt::Key_Space);
        QCOMPARE(m_window->table().chosen(), QList<int>{0});
        // Fetched as a plain QWidget and read through its text property, so the test does not
        // depend on the label's class. The text gives the total, the chosen and the shown units.
        const auto *chosenText = DialogBuilder::find<QWidget>(m_window.get(), IDC_FLEET_CHOSEN);
        QCOMPARE(chosenText->property("text").toString(),
                 QStringLiteral("5 台中 1 台を選択（5 台を表示）"));

        auto *filter = DialogBuilder::find<QLineEdit>(m_window.get(), IDC_FLEET_FILTER);
        // Hides index 2, the unit with 1.22, so selecting all must leave it unchecked.
        filter->setText(QStringLiteral("1.30"));
        button(m_window.get(), IDC_FLEET_SELECT_ALL)->click();
        QCOMPARE(m_window->table().chosen(), (QList<int>{0, 1, 3, 4}));
        filter->setText(QStringLiteral("00:00:02"));
        // Checks on hidden rows are kept but not reported: the filter narrows four chosen units to
        // index 1, and clearing it brings all four back. An operation therefore acts only on units
        // the user can see.
        QCOMPARE(m_window->table().chosen(), QList<int>{1});
        filter->clear();
        QCOMPARE(m_window->table().chosen(), (QList<int>{0, 1, 3, 4}));
        button(m_window.get(), IDC_FLEET_SELECT_NONE)->click();
        QVERIFY(m_window->table().chosen().isEmpty());
    }

    // The chosen rows, else all shown, in the order shown, with the titles first.
    void copiesAndExports()
    {
        const QString titles =
            QStringLiteral("No.\tMACアドレス\tIPアドレス\tサブネットマスク\tファーム\t"
                           "機種\t動作モード\tローカルポート\tPCアドレス\n");
        // With no box checked, the text has one title line and five unit lines, each ending in a
        // newline.
        QCOMPARE(m_window->table().text().count(QLatin1Char('\n')), 6);
        QVERIFY(m_window->table().text().startsWith(titles));
        m_window->table().setChecked(4, true);
        m_window->table().setChecked(1, true);
        // The boxes were checked before this sort and must move with their units, so No. 5 is
        // copied ahead of No. 2.
        m_list->horizontalHeader()->setSortIndicator(FleetTable::ColumnNo, Qt::DescendingOrder);
        QCOMPARE(m_window->table().text(),
                 titles +
                     QStringLiteral("5\t00:80:4C:00:00:05\t192.168.1.13\t255.255.255.0\t1.30\t0\t"
                                    "TCP Server\t10001\t192.168.1.2\n"
                                    "2\t00:80:4C:00:00:02\t192.168.1.9\t255.255.255.0\t1.30\t0\t"
                                    "TCP Server\t10001\t192.168.1.2\n"));
        const QString csv = m_window->table().csv();
        // Part 0 is the title line, part 1 is unit 5 and part 2 is unit 2. value() returns an
        // empty string when a part does not exist, so a short text fails the comparison instead of
        // stopping the program.
        QCOMPARE(csv.split(QStringLiteral("\r\n")).value(2),
                 QStringLiteral("2,00:80:4C:00:00:02,192.168.1.9,255.255.255.0,1.30,0,TCP Server,"
                                "10001,192.168.1.2"));

        // Written whole through the file dialog, for a spreadsheet with its UTF-8 mark.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("units.csv"));
        FileDialogService::queueAnswer(path);
        button(m_window.get(), IDC_FLEET_EXPORT)->click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is opened without the Text flag, so the mark and the CRLF line ends are
        // compared byte for byte.
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF") + csv.toUtf8());
        QVERIFY(MessageBoxService::takeShown().isEmpty());
    }

    // One file per chosen unit, named by its MAC, that restore reads; no password in it.
    void backsUpIntoAFolder()
    {
        QTemporaryDir folder;
        m_window->table().setChecked(0, true);
        m_window->table().setChecked(2, true);
        FileDialogService::queueAnswer(folder.path());
        button(m_window.get(), IDC_FLEET_BACKUP)->click();
        // entryList() sorts by name, which makes the order predictable. The colons of the MAC
        // become hyphens, since Windows does not allow colons in file names. Index 1 was not
        // checked and must leave no file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files),
                 texts({"00-80-4C-00-00-01.json", "00-80-4C-00-00-03.json"}));
        for (const QString &name : QDir(folder.path()).entryList(QDir::Files)) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(!file.readAll().contains("find"));
            QString error;
            QVERIFY2(BackupFile::read(folder.filePath(name), nullptr, error), qPrintable(error));
        }
        QVERIFY(m_window->text().startsWith(QStringLiteral("結果：成功 2 台、失敗 0 台")));
    }

    // One question for all, naming the count and each MAC; No sends nothing.
    void resetAsksOnce()
    {
        // Records the modal dialogs that open. It has no handlers here, as none should appear once
        // the question is answered with No.
        CommandTestSupport::ModalDriver driver;
        for (const int index : {0, 3, 4})
            m_window->table().setChecked(index, true);
        MessageBoxService::queueAnswer(QMessageBox::No);
        button(m_window.get(), IDC_FLEET_RESET)->click();
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].text.startsWith(QStringLiteral("次の 3 台のNQ48を初期化します。")));
        for (const QString &mac :
             texts({"00:80:4C:00:00:01", "00:80:4C:00:00:04", "00:80:4C:00:00:05"}))
            QVERIFY2(shown[0].text.contains(mac), qPrintable(shown[0].text));
        QVERIFY(!shown[0].text.contains(QStringLiteral("00:80:4C:00:00:02")));
        // Pressing Enter without reading must not reset anything.
        QCOMPARE(shown[0].defaultButton, QMessageBox::No);
        QVERIFY(driver.seen.isEmpty());

        // Without a unit chosen it says so and asks nothing.
        button(m_window.get(), IDC_FLEET_SELECT_NONE)->click();
        // The earlier takeShown() emptied the record, so entry 0 below is the box from this click.
        button(m_window.get(), IDC_FLEET_RESET)->click();
        QCOMPARE(MessageBoxService::takeShown().value(0).text,
                 QStringLiteral("操作するNQ48にチェックを付けてください。"));
    }

    // The preview names each change and sends nothing; a unit without its row in the
    // address sheet is an error, and Apply stays off.
    void previewsATemplate_data()
    {
        QTest::addColumn<bool>("withSheet");
        QTest::newRow("template alone") << false;
        QTest::newRow("with a sheet lacking a unit") << true;
    }
    void previewsATemplate()
    {
        QFETCH(bool, withSheet);
        QTemporaryDir folder;
        // The template comes from unit 1 and so carries that unit's own address, .100. Only the
        // changed port may show up in the preview of the other units.
        QJsonObject backup = BackupFile::content(testContext().DeviceTable[0].block, false);
        backup.insert(QStringLiteral("localPort"), 4001);
        const QString templatePath = folder.filePath(QStringLiteral("template.json"));
        // write() returns an error text, and an empty one means success.
        QCOMPARE(BackupFile::write(templatePath, backup, false, nullptr), QString());
        const QString sheetPath = folder.filePath(QStringLiteral("sheet.csv"));
        QFile sheet(sheetPath);
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        // Only unit 2 has a row, so unit 4 is the one that is missing.
        sheet.write("mac,ip,mask,gateway\n00:80:4C:00:00:02,192.168.1.52,255.255.255.0,"
                    "192.168.1.1\n");
        // Closing flushes the text to disk before the window reads the file.
        sheet.close();

        m_window->table().setChecked(1, true);
        m_window->table().setChecked(3, true);
        // The operation asks for the template, then whether to use an address sheet, and only
        // after Yes for the sheet. Paths and box answers have separate queues, so the second path
        // is queued only when it will be used.
        FileDialogService::queueAnswer(templatePath);
        MessageBoxService::queueAnswer(withSheet ? QMessageBox::Yes : QMessageBox::No);
        if (withSheet)
            FileDialogService::queueAnswer(sheetPath);
        button(m_window.get(), IDC_FLEET_TEMPLATE)->click();
        const QStringList lines = m_window->text().split(QLatin1Char('\n'));
        auto *apply = button(m_window.get(), IDC_FLEET_APPLY);
        if (!withSheet) {
            QCOMPARE(lines.value(0),
                     QStringLiteral("プレビュー（まだ何も送信していません）：2 台中 "
                                    "変更 2 台、変更なし 0 台、エラー 0 台"));
            QCOMPARE(lines.value(1), QStringLiteral("No.2 00:80:4C:00:00:02（192.168.1.9）："
                                                    "localPort 10001 → 4001"));
            QVERIFY(apply->isEnabled());
        } else {
            QVERIFY2(lines.value(1).contains(QStringLiteral("ipAddress 192.168.1.12 → "
                                                            "192.168.1.52")) ||
                         lines.value(1).contains(QStringLiteral("192.168.1.52")),
                     qPrintable(lines.value(1)));
            QVERIFY2(lines.value(2).startsWith(
                         QStringLiteral("No.4 00:80:4C:00:00:04（192.168.1.12）：エラー：")),
                     qPrintable(lines.value(2)));
            // Unit 2 has a valid preview, yet one unit in error is enough to block applying to
            // both.
            QVERIFY(!apply->isEnabled());
        }
        // The single box is the question about the sheet. The missing row is reported in the
        // preview text, not in a box of its own.
        QCOMPARE(MessageBoxService::takeShown().size(), 1);
    }

    // The new unit takes the old one's settings, its address included, from a backup or
    // from the one unit of an inventory that no longer answers; one unit only.
    void replacesAUnit_data()
    {
        QTest::addColumn<bool>("inventory");
        QTest::newRow("backup") << false;
        QTest::newRow("inventory") << true;
    }
    void replacesAUnit()
    {
        QFETCH(bool, inventory);
        QTemporaryDir folder;
        // Number 9 is not in the device table, which makes it the unit that no longer answers.
        DeviceEntry old = DeviceFixture::entry(9);
        // A port that differs from the fixture's 10001 gives the preview a second change to show
        // besides the address.
        old.block.setNumber(DeviceInfoBlock::localPort, 4001);
        // An inventory of the old unit and one that still answers.
        const QJsonObject document =
            inventory ? InventoryFile::content({&testContext().DeviceTable[0], &old})
                      : BackupFile::content(old.block, false);
        const QString path = folder.filePath(QStringLiteral("old.json"));
        QCOMPARE(BackupFile::write(path, document, false, nullptr), QString());

        // Two checked units must be refused before any file is asked for, so no path is queued
        // yet.
        m_window->table().setChecked(1, true);
        m_window->table().setChecked(2, true);
        button(m_window.get(), IDC_FLEET_REPLACE)->click();
        QCOMPARE(MessageBoxService::takeShown().value(0).text,
                 QStringLiteral("置き換えでは、新しいNQ48を1台だけチェックしてください。"));
        m_window->table().setChecked(2, false);
        // In the inventory case, unit 1 is in the device table and drops out, leaving the old unit
        // as the only candidate. That is why no box may appear after the click.
        FileDialogService::queueAnswer(path);
        button(m_window.get(), IDC_FLEET_REPLACE)->click();
        QVERIFY(MessageBoxService::takeShown().isEmpty());
        const QString preview = m_window->text();
        // Unlike a template, a replacement carries the address over: index 1 goes from .9 to the
        // old unit's .19.
        QVERIFY2(preview.contains(QStringLiteral("ipAddress 192.168.1.9 → 192.168.1.19")),
                 qPrintable(preview));
        QVERIFY2(preview.contains(QStringLiteral("localPort 10001 → 4001")), qPrintable(preview));
        // The MAC identifies the new hardware and must not be listed as a change.
        QVERIFY(!preview.contains(QStringLiteral("macAddress")));
        QVERIFY(button(m_window.get(), IDC_FLEET_APPLY)->isEnabled());
    }

    // The main window's own search, its list too; a unit chosen before stays chosen.
    void searchesAgain()
    {
        m_seams.setHostInterfaces(&m_interfaces);
        m_seams.setPasswordVault(&m_vault);
        // Declared before the driver, whose handler captures it by reference, so it is destroyed
        // after the driver.
        CommandTestSupport::FakeExchanges fake(m_seams);
        fake.found = 2;
        CommandTestSupport::ModalDriver driver;
        // The dialogs run inside click(), so their handlers must be registered before it. The
        // password dialog comes first, and the process handler then calls release() while its
        // dialog is open.
        driver.on(QStringLiteral("DlgPassword"), CommandTestSupport::answerPassword(QString()));
        driver.on(QStringLiteral("DlgProcess"), [&fake](QDialog *) { fake.release(); });
        m_window->table().setChecked(1, true);
        m_window->table().setChecked(4, true);
        button(m_window.get(), IDC_FLEET_SEARCH)->click();
        QCOMPARE(driver.seen, texts({"DlgPassword", "DlgProcess"}));
        QCOMPARE(m_list->rowCount(), 2);
        // The search leaves two rows, so index 4 no longer exists and only the check on index 1
        // remains.
        QCOMPARE(m_window->table().chosen(), QList<int>{1});
        QCOMPARE(qobject_cast<QTableWidget *>(m_main->control(IDC_DEVICE_LIST))->rowCount(), 2);
    }

    // The menu entry is found by its object name, "idm" followed by the command number. The dialog
    // itself only emits a signal, and the spy is attached before the trigger so that exactly one
    // emission can be counted.
    void openedFromTheSystemMenu()
    {
        QSignalSpy requested(m_main.get(), &NQ48ConfigToolDlg::fleetWindowRequested);
        QAction *entry =
            m_main->systemMenu()->findChild<QAction *>(QStringLiteral("idm%1").arg(int(IDM_FLEET)));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("複数台の操作..."));
        entry->trigger();
        QCOMPARE(requested.size(), 1);
    }

private:
    // The seams receive pointers to this object and to the vault. Both are declared before m_seams
    // and so outlive it, while the windows come after it and are destroyed first.
    FixtureInterfaces m_interfaces;
    PasswordVaultMemory m_vault;
    GuiSeams m_seams;
    std::unique_ptr<NQ48ConfigToolDlg> m_main;
    std::unique_ptr<FleetWindow> m_window;
    // Belongs to the fleet window, so it is valid only between init() and cleanup().
    QTableWidget *m_list = nullptr;
};

// Supplies a main() with the QApplication that widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(TestFleetWindow)
#include "tst_fleetwindow.moc"
