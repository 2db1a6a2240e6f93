/*
 * Drives the real main window through searches, firmware updates, setting writes, a factory reset
 * and the pin monitor against a simulator process. A test starts SimProcess, builds a window and a
 * ModalDriver, and then clicks a button; the click returns once the modal dialogs it opened have
 * closed. Prompts are answered by the driver's actions or by answers queued beforehand, so both
 * must be in place before the click. Results are then checked on three sides: the window, the
 * device table in testContext(), and the simulator's log. init() resets the shared settings, table
 * and recorded prompts before each case.
 */
#include "CommandTestSupport.h"
#include "GuiSeams.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/SearchOperation.h"
#include "core/settings/ToolSettings.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "gui/runner/DlgProcess.h"
#include "gui/runner/WindowMessage.h"
#include "pages/DlgNetwork.h"
#include "pages/DlgSerial.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/controls/CMACAddrEdit.h"
#include "widgets/controls/IpAddressControl.h"
#include "widgets/platform/FileDialogService.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/PasswordVaultMemory.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/DlgProcessTemplate.h"
#include "widgets/res/FactoryResetTemplate.h"
#include "widgets/res/MainWindowTemplate.h"
#include "widgets/res/NetworkPageTemplate.h"
#include "widgets/res/SerialPageTemplate.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace CommandTestSupport;
using Box = MessageBoxService::Request;

namespace {

const QString FirstMac = QStringLiteral("02:48:00:00:00:01");
const QString SecondMac = QStringLiteral("02:48:00:00:00:02");
const QString SecondAddress = QStringLiteral("10.48.0.3");
const QString Written = QStringLiteral("設定情報を NQ48に書き込みました。");

// Two units that differ in every value the window shows for them.
QStringList twoUnits(const QString &extra = QString())
{
    // The extra option goes to both units: twoUnits("silent") ends the texts in "fw=1.25,silent"
    // and "fw=1.30,silent".
    const QString tail = extra.isEmpty() ? QString() : QLatin1Char(',') + extra;
    return {QStringLiteral("mac=%1,ip=%2,fw=1.25").arg(FirstMac, NetLab::deviceAddressText()) +
                tail,
            QStringLiteral("mac=%1,ip=%2,fw=1.30").arg(SecondMac, SecondAddress) + tail};
}

// A MAC other than FirstMac counts as the second unit, so callers must pass one of the two.
QString addressOf(const QString &mac)
{
    return mac == FirstMac ? NetLab::deviceAddressText() : SecondAddress;
}

QTableWidget *deviceList(const NQ48ConfigToolDlg &window)
{
    return qobject_cast<QTableWidget *>(window.control(IDC_DEVICE_LIST));
}

QLineEdit *portField(const NQ48ConfigToolDlg &window)
{
    return qobject_cast<QLineEdit *>(window.networkPage()->controlWidget(IDC_NET_LOCAL_PORT));
}

QString shownAddress(const NQ48ConfigToolDlg &window)
{
    auto *field =
        qobject_cast<IpAddressControl *>(window.networkPage()->controlWidget(IDC_NET_LOCAL_IP));
    return NetLab::toText(Ipv4Address(field->address()));
}

QString labelText(const QWidget *parent, int id)
{
    return DialogBuilder::find<QLabel>(parent, id)->text();
}

int currentTab(const NQ48ConfigToolDlg &window)
{
    return qobject_cast<QTabWidget *>(window.control(IDC_PAGE_TABS))->currentIndex();
}

void click(const NQ48ConfigToolDlg &window, int id)
{
    qobject_cast<QPushButton *>(window.control(id))->click();
}

// The row showing MAC, or -1.
int rowOf(const NQ48ConfigToolDlg &window, const QString &mac)
{
    // Tests look a unit up by its MAC in column 1, because the order in which the units answer,
    // and so their rows, is not fixed.
    const QTableWidget *list = deviceList(window);
    for (int row = 0; row < list->rowCount(); ++row)
        if (list->item(row, 1)->text() == mac)
            return row;
    return -1;
}

// mid() gives a shorter or empty array when the block is too short, so a missing block fails the
// comparison instead of being read past its end.
QByteArray portBytes(const QByteArray &block)
{
    return block.mid(DeviceInfoBlock::localPort.offset, 2);
}

// The progress dialog's two firmware texts after each progress message, read as soon
// as the dialog has taken it, so that no step is lost to a busy machine.
class ProgressRecorder : public QObject
{
public:
    using QObject::QObject;
    // Both lists grow by one entry per progress message, so the same index in each belongs to the
    // same message.
    QStringList percents;
    QStringList counts;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != WM_FIRMWARE_PROGRESS)
            return false;
        // The filter sees the event before the dialog does. It therefore delivers the event
        // itself, reads the labels that the dialog has just updated, and returns true for a
        // handled event so that Qt does not deliver it a second time.
        const bool handled = watched->event(event);
        auto *dialog = static_cast<QWidget *>(watched);
        percents << labelText(dialog, IDC_FIRMWARE_PERCENT);
        counts << labelText(dialog, IDC_FIRMWARE_BYTES);
        return handled;
    }
};

} // namespace

// The whole tool in process: the real main window, runner and exchanges against
// nq48-sim in the lab's device namespace, with small tool settings. Message boxes
// and file dialogs are answered by the test.
class TestEndToEndLab : public QObject
{
    Q_OBJECT

private:
    // A search answered with the blank password; true when the list shows `expected`.
    bool search(NQ48ConfigToolDlg &window, ModalDriver &driver, int expected)
    {
        // Registering again replaces an earlier action for the password dialog, so a test that had
        // set its own answer loses it here. An action for "DlgProcess" stays in force during this
        // search.
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString()));
        click(window, IDC_SEARCH);
        // The click has run the password and progress dialogs to their end, so both counts are
        // final here. The table and the list must agree with each other as well as with the
        // expected number.
        return testContext().DeviceCount == expected && deviceList(window)->rowCount() == expected;
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips all the test functions, so a machine without the
        // namespaces reports a skip and not failures.
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
        // The second simulated unit answers from an address of its own, which has to exist before
        // any simulator starts.
        QVERIFY(SimProcess::addDeviceAddress(SecondAddress));
        prepareLabApp(m_app, m_seams, &m_vault);
    }

    void init() { resetForLabCase(m_seams); }
    // Qt Test calls this after a failed case too, so entries do not leak into the next one.
    void cleanup() { testContext().ReleaseDeviceTable(); }

    void searchListsBothUnitsAndLoadsTheFirst()
    {
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits()), qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        QVERIFY(search(window, driver, 2));

        QCOMPARE(driver.seen,
                 (QStringList{QStringLiteral("DlgPassword"), QStringLiteral("DlgProcess")}));
        QVERIFY(MessageBoxService::takeShown().isEmpty());
        // Either unit may answer first. The MAC of row 0 is kept for the checks below, and just
        // the copy is sorted for the comparison.
        QStringList macs{deviceList(window)->item(0, 1)->text(),
                         deviceList(window)->item(1, 1)->text()};
        const QString first = macs.first();
        macs.sort();
        QCOMPARE(macs, (QStringList{FirstMac, SecondMac}));
        QCOMPARE(window.selected(), 0);
        // Row 0 of the list and index 0 of the table must be the same unit, since the commands
        // work on the table.
        QCOMPARE(macText(testContext().DeviceTable[0].macAddress), first);
        // The pages and the version display show the unit of row 1.
        QCOMPARE(shownAddress(window), addressOf(first));
        QCOMPARE(portField(window)->text(), QStringLiteral("10001"));
        QCOMPARE(labelText(&window, IDC_VERSION_DISPLAY),
                 first == FirstMac ? QStringLiteral("1.25") : QStringLiteral("1.30"));
        QVERIFY(portField(window)->isEnabled());
        QVERIFY(window.control(IDC_WRITE_SETTINGS)->isEnabled());
    }

    // A plain search asks for the password every time; only the search after a
    // firmware update goes without. The update streams a real file in several chunks.
    void firmwareUpdateOfARealFile()
    {
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits()), qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        // Two searches in a row, so that the dialogs recorded below show the password being asked
        // for both times.
        QVERIFY(search(window, driver, 2));
        QVERIFY(search(window, driver, 2));
        // A search selects row 0, so this is the unit that the update will go to.
        const QString updated = macText(testContext().DeviceTable[0].macAddress);

        // 3 * 5120 + 1000 makes 16360 bytes: three full chunks and a shorter last one.
        QByteArray image(3 * 5120 + 1000, '\0');
        // The shifted index makes the chunks differ, so swapped or repeated ones are noticed. Byte
        // 0 is 0, whereas byte 5120 is 20: the low byte of 5120 * 31 is 0, and 5120 >> 8 is 20.
        for (int i = 0; i < image.size(); ++i)
            image[i] = char((i * 31) ^ (i >> 8));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("nq48_e2e.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The four leading characters belong to the file alone; the counts and the stream checked
        // below cover just the image.
        file.write("NQ48" + image);
        file.close();

        ProgressRecorder recorder;
        // The action also runs for the search that follows the transfer, whose dialog has another
        // look and gets no recorder.
        driver.on(QStringLiteral("DlgProcess"), [&recorder](QDialog *dialog) {
            if (static_cast<DlgProcess *>(dialog)->presentation().look ==
                DlgProcess::Look::Transfer)
                dialog->installEventFilter(&recorder);
        });
        FileDialogService::queueAnswer(path);
        MessageBoxService::queueAnswer(QMessageBox::Yes);
        click(window, IDC_FIRMWARE_UPDATE);

        // Two searches with a password each, then the transfer, then a search that goes straight
        // to its progress dialog.
        QCOMPARE(driver.seen,
                 (QStringList{QStringLiteral("DlgPassword"), QStringLiteral("DlgProcess"),
                              QStringLiteral("DlgPassword"), QStringLiteral("DlgProcess"),
                              QStringLiteral("DlgProcess"), QStringLiteral("DlgProcess")}));
        // runs holds progress dialogs alone, so indexes 0 and 1 are the first two searches.
        // value() gives an empty run for a missing index, which fails the check instead of reading
        // outside the list.
        QVERIFY(driver.runs.value(2).as<FirmwareOperation>());
        QVERIFY(driver.runs.value(3).as<SearchOperation>());
        // The blank password travels as eight spaces, and the search after the update uses it
        // again without asking.
        QCOMPARE(passwordOf(driver.runs.value(3)), QByteArray("        "));
        QCOMPARE(
            recorder.counts,
            (QStringList{QStringLiteral("(0/16360)"), QStringLiteral("(5120/16360)"),
                         QStringLiteral("(10240/16360)"), QStringLiteral("(15360/16360)"),
                         QStringLiteral("(16360/16360)"), QStringLiteral("(16360/16360)")}));
        // The tenths are cut off, not rounded: 5120 of 16360 is 31.29 percent and shows 31.2, and
        // 15360 is 93.88 percent and shows 93.8. The last message arrives twice with the full
        // count.
        QCOMPARE(recorder.percents,
                 (QStringList{QStringLiteral("0.0 %"), QStringLiteral("31.2 %"),
                              QStringLiteral("62.5 %"), QStringLiteral("93.8 %"),
                              QStringLiteral("100.0 %"), QStringLiteral("100.0 %")}));

        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 2);
        // The first box is the question before the update and must name the unit by its MAC; the
        // second reports the result.
        QVERIFY2(shown[0].text.contains(updated), qPrintable(shown[0].text));
        QCOMPARE(shown[1].text, QStringLiteral("ファームのアップデートが完了しました。"));
        QCOMPARE(WaitService::takeHolds(), QList<int>{500});

        // The unit took the length and the whole image, byte for byte.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The simulator writes its log in a process of its own, so the line for the stream
                // may appear after the click has returned.
                for (const QJsonObject &line : sim.logLines())
                    if (line.value(QStringLiteral("proto")).toString() == QLatin1String("tcp"))
                        return true;
                return false;
            },
            10000));
        // The stream starts with the image length in four big-endian bytes. 16360 is 0x3FE8, so
        // they are 00 00 3F E8.
        QByteArray expected(4, '\0');
        qToBigEndian(quint32(image.size()), expected.data());
        expected += image;
        int streams = 0;
        for (const QJsonObject &line : sim.logLines()) {
            // Lines of other protocols are passed over; the count after the loop makes sure that
            // exactly one stream was found, since an empty loop would check nothing.
            if (line.value(QStringLiteral("proto")).toString() != QLatin1String("tcp"))
                continue;
            ++streams;
            QCOMPARE(line.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
            QCOMPARE(line.value(QStringLiteral("mac")).toString(), updated);
            QVERIFY(SimProcess::bytesOf(line) == expected);
        }
        QCOMPARE(streams, 1);
        QCOMPARE(sim.logLines(QStringLiteral("FIRM")).size(), 1);

        // The search that follows lists both units again.
        QVERIFY(sim.waitForLog(QStringLiteral("FOND"), 6, 10000));
        // Three searches with two send cycles each, as set by resetForLabCase(), make six
        // requests. After the wait for the sixth, the exact count shows that there were no more.
        QCOMPARE(sim.logLines(QStringLiteral("FOND")).size(), 6);
        QCOMPARE(deviceList(window)->rowCount(), 2);
        QCOMPARE(window.selected(), 0);
        // The command object remembers the updated unit, and that unit is selected again after the
        // search even if the rows have changed places.
        QCOMPARE(macText(window.commands().lastMac()), updated);
        QCOMPARE(window.commands().lastPassword(), QByteArray("        "));
    }

    // Escape during the transfer: string 145, and the search still follows.
    void firmwareStoppedByEscape()
    {
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits()), qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        QVERIFY(search(window, driver, 2));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("nq48_e2e.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Five full chunks, so the first one done stands at exactly 20.0 percent.
        file.write("NQ48" + QByteArray(5 * 5120, '\x5a'));
        file.close();
        QString percentAtEscape;
        driver.on(QStringLiteral("DlgProcess"), [&percentAtEscape](QDialog *dialog) {
            // The search after the abort opens this dialog too and has to run undisturbed.
            if (static_cast<DlgProcess *>(dialog)->presentation().look !=
                DlgProcess::Look::Transfer)
                return;
            (void)QTest::qWaitFor(
                [&] { return labelText(dialog, IDC_FIRMWARE_PERCENT) == QLatin1String("20.0 %"); },
                10000);
            // Read again whether or not the wait succeeded: after a time-out the comparison below
            // shows the text that was really there.
            percentAtEscape = labelText(dialog, IDC_FIRMWARE_PERCENT);
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        FileDialogService::queueAnswer(path);
        MessageBoxService::queueAnswer(QMessageBox::Yes);
        click(window, IDC_FIRMWARE_UPDATE);

        QCOMPARE(percentAtEscape, QStringLiteral("20.0 %"));
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].text, QStringLiteral("ファームウェアの書き込みを中断しました。"));
        QCOMPARE(shown[1].icon, QMessageBox::Warning);
        // An aborted update holds its message for 1000, against 500 after a completed one.
        QCOMPARE(WaitService::takeHolds(), QList<int>{1000});
        // Just the first search asked for the password; the one after the abort reused it.
        QCOMPARE(driver.seen.count(QStringLiteral("DlgPassword")), 1);
        // Two searches of two send cycles each give four requests.
        QVERIFY(sim.waitForLog(QStringLiteral("FOND"), 4, 10000));
        QCOMPARE(deviceList(window)->rowCount(), 2);
        QCOMPARE(window.selected(), 0);
    }

    // The unit confirms the write; the page shows the value from its answer, the
    // simulator keeps it, and the next search reads it back.
    void writeConfirmedAndShown()
    {
        // Declared before the simulator, so the folder with its state file is removed after the
        // simulator object is gone.
        QTemporaryDir folder;
        const QString state = folder.filePath(QStringLiteral("state.json"));
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits(), {QStringLiteral("--state"), state}),
                 qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        QVERIFY(search(window, driver, 2));
        // The search leaves row 0 selected. Editing row 1 shows that the write goes to the chosen
        // unit and not simply to the first.
        window.SelectRow(1);
        QCOMPARE(window.selected(), 1);
        const QString edited = macText(testContext().DeviceTable[1].macAddress);
        const QString other = macText(testContext().DeviceTable[0].macAddress);

        // Typed in hexadecimal, shown in decimal once the pages reload from the block.
        portField(window)->setText(QStringLiteral("0xFA1"));
        click(window, IDC_WRITE_SETTINGS);
        // The write asks no question beforehand, so the single box is its result.
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, Written);
        QCOMPARE(shown[0].icon, QMessageBox::Information);
        QCOMPARE(WaitService::takeHolds(), QList<int>{500});
        QCOMPARE(portField(window)->text(), QStringLiteral("4001"));
        // The block is now the unit's answer.
        QCOMPARE(testContext().DeviceTable[1].block.bytes().left(4), QByteArray("SETI"));
        // 4001 is 0x0FA1, stored with the high byte first as 0f a1.
        QCOMPARE(portBytes(testContext().DeviceTable[1].block.bytes()),
                 QByteArray::fromHex("0fa1"));

        const QList<QJsonObject> sets = sim.logLines(QStringLiteral("SETS"));
        QVERIFY(!sets.isEmpty());
        // The request may be logged more than once, so the last one is examined; it must be
        // addressed to the edited unit.
        QCOMPARE(sets.last().value(QStringLiteral("mac")).toString(), edited);
        QCOMPARE(portBytes(SimProcess::bytesOf(sets.last())), QByteArray::fromHex("0fa1"));

        QFile saved(state);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The state file maps a MAC to its block in hexadecimal, under the key "devices".
        const QJsonObject devices = QJsonDocument::fromJson(saved.readAll())
                                        .object()
                                        .value(QStringLiteral("devices"))
                                        .toObject();
        QByteArray keptBlock;
        QByteArray otherBlock;
        for (auto it = devices.begin(); it != devices.end(); ++it) {
            const QByteArray block = QByteArray::fromHex(it.value().toString().toLatin1());
            // The keys are compared without regard to case, as the simulator need not write a MAC
            // in the same case as the tool.
            if (it.key().compare(edited, Qt::CaseInsensitive) == 0)
                keptBlock = block;
            else if (it.key().compare(other, Qt::CaseInsensitive) == 0)
                otherBlock = block;
        }
        // An entry missing from the file leaves keptBlock empty and fails here.
        QCOMPARE(portBytes(keptBlock), QByteArray::fromHex("0fa1"));
        // The other unit may be absent from the state file. If it is there, its port must still be
        // 10001, which is 0x2711.
        QVERIFY(otherBlock.isEmpty() || portBytes(otherBlock) == QByteArray::fromHex("2711"));

        QVERIFY(search(window, driver, 2));
        // The search has rebuilt the list, so the edited unit is looked up again; its row may have
        // changed.
        const int row = rowOf(window, edited);
        QVERIFY(row >= 0);
        window.SelectRow(row);
        QCOMPARE(portField(window)->text(), QStringLiteral("4001"));
        // With two rows, 1 - row is the other one: 0 becomes 1, and 1 becomes 0.
        window.SelectRow(1 - row);
        QCOMPARE(portField(window)->text(), QStringLiteral("10001"));
    }

    // A field of the serial page refuses: nothing goes out, the block is as before.
    void writeRefusedBySerialField()
    {
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits()), qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        QVERIFY(search(window, driver, 2));
        const QString mac = macText(testContext().DeviceTable[0].macAddress);
        // A copy of the bytes from before the edit, for the comparison after the refused write.
        const QByteArray before = testContext().DeviceTable[0].block.bytes();

        // This edit is acceptable in itself. It shows that a refusal on the serial page also keeps
        // the network page's values out of the block.
        portField(window)->setText(QStringLiteral("4001"));
        // Whichever of these the unit's operation mode leaves enabled refuses.
        qobject_cast<QLineEdit *>(window.serialPage()->controlWidget(IDC_SER_TIME))
            ->setText(QStringLiteral("99999"));
        qobject_cast<QLineEdit *>(window.serialPage()->controlWidget(IDC_SER_SIZE))
            ->setText(QStringLiteral("999"));
        qobject_cast<QLineEdit *>(window.serialPage()->controlWidget(IDC_SER_CHARACTER))
            ->setText(QStringLiteral("ZZ"));
        click(window, IDC_WRITE_SETTINGS);

        QCOMPARE(driver.seen.count(QStringLiteral("DlgProcess")), 1); // the search only
        QCOMPARE(MessageBoxService::takeShown().size(), 1);           // the page's own
        QVERIFY(WaitService::takeHolds().isEmpty());
        // Index 1 is the serial page, so the user ends up at the field that refused.
        QCOMPARE(currentTab(window), 1);
        QCOMPARE(testContext().DeviceTable[0].block.bytes(), before);
        // The block is untouched, yet the field still holds what was typed, so the user can
        // correct the other value and write again.
        QCOMPARE(portField(window)->text(), QStringLiteral("4001"));

        // A search after it: its requests are logged after anything sent before.
        QVERIFY(search(window, driver, 2));
        QVERIFY(sim.waitForLog(QStringLiteral("FOND"), 4, 10000));
        QCOMPARE(sim.logLines(QStringLiteral("FOND")).size(), 4);
        QVERIFY(sim.logLines(QStringLiteral("SETS")).isEmpty());
        // After the new search the unit's own port is shown once more, because the edit was never
        // sent.
        window.SelectRow(rowOf(window, mac));
        QCOMPARE(portField(window)->text(), QStringLiteral("10001"));
    }

    // The units fall silent after the search: the write ends in string 156 and the
    // pages keep the edit.
    void writeToASilentUnit()
    {
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits()), qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        QVERIFY(search(window, driver, 2));
        // The same object starts again, now with units that do not answer. The window keeps the
        // table from the search made before.
        QVERIFY2(sim.start(twoUnits(QStringLiteral("silent"))), qPrintable(sim.errorText()));

        // Typed in hexadecimal, shown in decimal once the pages reload from the block.
        portField(window)->setText(QStringLiteral("0xFA1"));
        click(window, IDC_WRITE_SETTINGS);
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QStringLiteral("デバイスからの応答が確認できません。"));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(WaitService::takeHolds(), QList<int>{1000});
        QCOMPARE(portField(window)->text(), QStringLiteral("4001"));
        // The edited port is in the block although no answer came, and the field above shows that
        // same value.
        QCOMPARE(portBytes(testContext().DeviceTable[0].block.bytes()),
                 QByteArray::fromHex("0fa1"));
        // The block still begins with the IAMI of the search answer. A confirmed write would have
        // replaced it with the unit's SETI block, as writeConfirmedAndShown() checks.
        QCOMPARE(testContext().DeviceTable[0].block.bytes().left(4), QByteArray("IAMI"));
        // The unit heard the request and kept quiet.
        QVERIFY(sim.waitForLog(QStringLiteral("SETS"), 1, 10000));
        const QList<QJsonObject> sets = sim.logLines(QStringLiteral("SETS"));
        // The tool may repeat an unanswered request, so the number of lines is left open but each
        // must carry the new port. The wait above makes sure that there is at least one.
        for (const QJsonObject &line : sets)
            QCOMPARE(portBytes(SimProcess::bytesOf(line)), QByteArray::fromHex("0fa1"));
    }

    // One-device search for the first unit, then the second one reset by its MAC.
    void factoryResetOfAnUnlistedUnit()
    {
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits()), qPrintable(sim.errorText()));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        // One-device search with the MAC filter on FirstMac: the second unit runs as well but must
        // stay out of the list.
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString(), true, true, FirstMac));
        click(window, IDC_SEARCH);
        QCOMPARE(testContext().DeviceCount, 1);
        QCOMPARE(rowOf(window, SecondMac), -1);

        QString offered;
        // The dialog should offer the MAC of the selected unit. That text is kept for the check
        // below and then replaced by the unit that is not listed.
        driver.on(QStringLiteral("DlgFactoryReset"), [&offered](QDialog *dialog) {
            auto *mac = DialogBuilder::find<CMACAddrEdit>(dialog, IDC_FRESET_MAC);
            offered = mac->text();
            mac->setText(SecondMac);
            DialogBuilder::find<QPushButton>(dialog, IDC_OK)->click();
        });
        // Queued before the menu entry is triggered, since the question appears while trigger() is
        // still running.
        MessageBoxService::queueAnswer(QMessageBox::Yes);
        // The factory reset is the first entry of the system menu.
        window.systemMenu()->actions().at(0)->trigger();

        QCOMPARE(offered, FirstMac);
        const QList<Box> shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 2);
        // The question must name the unit typed into the dialog and not the one selected in the
        // list.
        QVERIFY2(shown[0].text.contains(SecondMac), qPrintable(shown[0].text));
        QCOMPARE(shown[1].text, QStringLiteral("初期化（ファクトリーリセット）を行いました。\n"
                                               "［NQ48の検索］を行ってください。"));
        QCOMPARE(WaitService::takeHolds(), QList<int>{5000});
        // The list is emptied even though the unit in it was not the one reset; the message sends
        // the user to a new search.
        QCOMPARE(deviceList(window)->rowCount(), 0);
        QCOMPARE(testContext().DeviceCount, 0);
        QVERIFY(!window.control(IDC_FIRMWARE_UPDATE)->isEnabled());
        // The remembered password is dropped too, whereas a firmware update keeps it.
        QVERIFY(window.commands().lastPassword().isEmpty());

        // The reset answers before its progress dialog can be looked at; the log tells
        // how it went out.
        const QList<QJsonObject> resets = sim.logLines(QStringLiteral("REST"));
        QVERIFY(!resets.isEmpty());
        // The request may have been repeated, so every logged line has to be a broadcast that
        // names the second unit.
        for (const QJsonObject &line : resets) {
            QVERIFY(line.value(QStringLiteral("broadcast")).toBool());
            QCOMPARE(line.value(QStringLiteral("mac")).toString(), SecondMac);
        }
    }

    void pinMonitorShowsReports_data()
    {
        // The two rows leave the monitor by its button and by Escape, which end differently in the
        // checks below.
        QTest::addColumn<bool>("byButton");
        QTest::newRow("閉じる") << true;
        QTest::newRow("escape") << false;
    }
    void pinMonitorShowsReports()
    {
        QFETCH(bool, byButton);
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits(QStringLiteral("pins=100"))), qPrintable(sim.errorText()));
        // Stored before the window is built, as the pin monitor button is expected to be there
        // afterwards.
        SettingKey::PinMonitor.write(1);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        QVERIFY(search(window, driver, 2));
        // isHidden() asks about the button itself, so the check does not depend on the window
        // being on screen, as isVisible() would.
        QVERIFY(!window.control(IDC_PIN_MONITOR)->isHidden());

        QStringList pins;
        QString time;
        // Registered after the search, so that it meets the monitor's dialog and not the search's.
        driver.on(QStringLiteral("DlgProcess"), [&, byButton](QDialog *dialog) {
            // The time label is empty until the first report arrives. If none comes, pins stays
            // empty and the size check below fails, but the dialog is closed all the same and the
            // test does not hang.
            if (QTest::qWaitFor([&] { return !labelText(dialog, IDC_PIN_TIME).isEmpty(); },
                                10000)) {
                // The order of the ids fixes the order in pins, on which the prefix checks below
                // rely.
                for (int id : {IDC_PIN_CTS, IDC_PIN_DSR, IDC_PIN_RI, IDC_PIN_DCD})
                    pins << labelText(dialog, id);
                time = labelText(dialog, IDC_PIN_TIME);
            }
            if (byButton)
                QTest::mouseClick(DialogBuilder::find<QPushButton>(dialog, IDC_OK), Qt::LeftButton);
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
        });
        click(window, IDC_PIN_MONITOR);

        QCOMPARE(pins.size(), 4);
        QVERIFY2(pins[0].startsWith(QLatin1String(" CTS: ")) &&
                     pins[1].startsWith(QLatin1String(" DSR: ")) &&
                     pins[2].startsWith(QLatin1String(" RI: ")) &&
                     pins[3].startsWith(QLatin1String(" DCD: ")),
                 qPrintable(pins.join(u'|')));
        QVERIFY2(time.startsWith(u'(') && time.endsWith(u')'), qPrintable(time));
        const QList<Box> shown = MessageBoxService::takeShown();
        // Closing by the button counts as a normal end and shows no box; Escape ends in the error
        // box.
        QCOMPARE(shown.size(), byButton ? 0 : 1);
        if (!byButton) {
            QCOMPARE(shown[0].text, QStringLiteral("Error occurred!"));
            QCOMPARE(shown[0].icon, QMessageBox::Critical);
        }
        // The hold follows the same split: 500 for the normal end, 1000 for the one by Escape.
        QCOMPARE(WaitService::takeHolds(), QList<int>{byButton ? 500 : 1000});
        // The window is as the search left it.
        QCOMPARE(deviceList(window)->rowCount(), 2);
        QCOMPARE(window.selected(), 0);
    }

    // Escape after the first send cycle: the units that answered it are listed.
    void escapeDuringSearchKeepsTheFoundUnits()
    {
        SimProcess sim;
        QVERIFY2(sim.start(twoUnits()), qPrintable(sim.errorText()));
        // resetForLabCase() has already loaded 2 cycles into the context, so the new value must be
        // loaded again before the search. Forty cycles leave ample time to press Escape in the
        // middle.
        SettingKey::MaxSendCmdLoopCount.write(40); // about 12 seconds in all
        loadToolSettings(testContext().settings);
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        bool secondCycle = false;
        driver.on(QStringLiteral("DlgProcess"), [&](QDialog *dialog) {
            // The first cycle's answers are in once the second request goes out.
            secondCycle = QTest::qWaitFor(
                [&] { return sim.logLines(QStringLiteral("FOND")).size() >= 2; }, 10000);
            // Escape is sent after a time-out too, so the dialog closes either way and secondCycle
            // tells afterwards which case it was.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        // The stopped search must still have both units in the table and in the list.
        QVERIFY(search(window, driver, 2));

        QVERIFY(secondCycle);
        // A full search would log 40 requests; fewer than 20 shows that Escape really cut it
        // short.
        QVERIFY(sim.logLines(QStringLiteral("FOND")).size() < 20);
        // Unlike an aborted firmware update, a stopped search that has found units ends without a
        // message.
        QVERIFY(MessageBoxService::takeShown().isEmpty());
        QCOMPARE(window.selected(), 0);
        QCOMPARE(shownAddress(window), addressOf(macText(testContext().DeviceTable[0].macAddress)));
        // The password of a stopped search is remembered like that of a complete one.
        QCOMPARE(window.commands().lastPassword(), QByteArray("        "));
    }

private:
    // Members are destroyed in reverse order, so m_seams, which was given a pointer to m_vault,
    // goes before the vault does.
    NQ48ConfigToolApp m_app;
    PasswordVaultMemory m_vault;
    GuiSeams m_seams;
};

// Windows and dialogs need a QApplication, which this main creates; the guiless variant would not
// do.
QTEST_MAIN(TestEndToEndLab)
#include "tst_endtoend_lab.moc"
