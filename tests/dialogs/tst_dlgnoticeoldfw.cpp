/*
 * Checks when DlgNoticeOldFw opens, what it says about a device of the shared table and how it can
 * be silenced. init() rebuilds three entries before each test, and the dialog picks its entry by
 * the index set before runModal(). Leaving with the silence box ticked sets a state that outlives
 * the dialog; from then on exec() returns IDC_CANCEL without showing a window. An index outside
 * the device count gives the same return, so the tests need more than the exit code to tell these
 * cases apart.
 */
#include "DialogTestSupport.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "core/protocol/DeviceTable.h"
#include "widgets/dialogs/DlgNoticeOldFw.h"
#include "widgets/res/NoticeOldFwTemplate.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace DialogTestSupport;

namespace {
// Fills one entry and leaves DeviceCount alone. The index is not checked here and must lie inside
// the table.
void putDevice(int index, const MacAddress &mac, quint8 major, quint8 minor)
{
    DeviceEntry &entry = testContext().DeviceTable[std::size_t(index)];
    entry.macAddress = mac;
    entry.firmwareMajor = major;
    entry.firmwareMinor = minor;
}

// A notice that must not open: its actions never run.
int runNeverShown(DlgNoticeOldFw &dialog)
{
    // When exec() returns at once, the queued action is still pending and is dropped with the
    // dialog. If the window does open, QFAIL fails the test and the timer in runModal() closes it
    // with -1.
    return runModal(dialog, [] { QFAIL("the notice was shown"); });
}
} // namespace

class TestDlgNoticeOldFw : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void text_data();
    void text();
    void opening();
    void silencedUntilExit_data();
    void silencedUntilExit();
    void clearBoxKeepsNotifying();
    void indexOutsideTheTable_data();
    void indexOutsideTheTable();

private:
    WidgetSeams m_seams;
};

void TestDlgNoticeOldFw::init()
{
    TestSupport::clearSettings();
    testContext().ReleaseDeviceTable();
    // The three versions 0.99, 1.5 and 1.20 all lie below the 1.23 that the notice names.
    putDevice(0, {{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x01}}, 0, 99);
    putDevice(1, {{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x02}}, 1, 5);
    putDevice(2, {{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}}, 1, 20);
    testContext().DeviceCount = 3;
}

void TestDlgNoticeOldFw::cleanup()
{
    m_seams.reset();
}

void TestDlgNoticeOldFw::text_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    // The text counts devices from 1, so index 2 appears as No. 3.
    QTest::newRow("No. 3, 1.20")
        << 2
        << QStringLiteral("選択中のデバイス（No. 3）, MACアドレス [00:11:22:33:44:55]\n\n"
                          "このデバイスのファームウェア（1.20）は古いバージョンです。\n"
                          "バージョン 1.23以上のファームウェアに更新することを推奨します。");
    // The minor number is printed without padding: 1 and 5 give 1.5, not 1.05.
    QTest::newRow("minor without leading zero")
        << 1
        << QStringLiteral("選択中のデバイス（No. 2）, MACアドレス [AA:BB:CC:DD:EE:02]\n\n"
                          "このデバイスのファームウェア（1.5）は古いバージョンです。\n"
                          "バージョン 1.23以上のファームウェアに更新することを推奨します。");
    QTest::newRow("0.99") << 0
                          << QStringLiteral(
                                 "選択中のデバイス（No. 1）, MACアドレス [AA:BB:CC:DD:EE:01]\n\n"
                                 "このデバイスのファームウェア（0.99）は古いバージョンです。\n"
                                 "バージョン 1.23以上のファームウェアに更新することを推奨します。");
}

void TestDlgNoticeOldFw::text()
{
    QFETCH(int, index);
    QFETCH(QString, expected);
    DlgNoticeOldFw dialog(testContext());
    dialog.setDeviceIndex(index);
    runModal(dialog, [&dialog, expected] {
        QCOMPARE(ctl<QLabel>(dialog, IDC_OLDFW_TEXT)->text(), expected);
        click(dialog, IDC_CANCEL);
    });
}

void TestDlgNoticeOldFw::opening()
{
    DlgNoticeOldFw dialog(testContext());
    dialog.setDeviceIndex(2);
    const int code = runModal(dialog, [&dialog] {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("古いファームウェア"));
        QVERIFY(!ctl<QPushButton>(dialog, IDC_OK)->isVisible());
        QCOMPARE(ctl<QPushButton>(dialog, IDC_CANCEL)->text(), QStringLiteral("続行"));
        QCOMPARE(dialog.focusWidget(), ctl<QWidget>(dialog, IDC_CANCEL));
        QVERIFY(!ctl<QLabel>(dialog, IDC_OLDFW_ICON)->pixmap().isNull());
        QVERIFY(!ctl<QCheckBox>(dialog, IDC_OLDFW_SILENCE)->isChecked());
        // Enter presses the focused 続行, since the default button stays hidden.
        QTest::keyClick(ctl<QPushButton>(dialog, IDC_CANCEL), Qt::Key_Return);
    });
    QCOMPARE(code, int(IDC_CANCEL));
    QVERIFY(!DlgNoticeOldFw::isSilenced());
}

void TestDlgNoticeOldFw::silencedUntilExit_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("続行") << false;
    QTest::newRow("Escape") << true;
}

void TestDlgNoticeOldFw::silencedUntilExit()
{
    // The inner block destroys the first dialog before isSilenced() is asked, which shows that the
    // state is not kept in the object.
    QFETCH(bool, escape);
    {
        DlgNoticeOldFw dialog(testContext());
        dialog.setDeviceIndex(2);
        runModal(dialog, [&dialog, escape] {
            click(dialog, IDC_OLDFW_SILENCE);
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                click(dialog, IDC_CANCEL);
        });
    }
    QVERIFY(DlgNoticeOldFw::isSilenced());
    // Silence was set from device 2 but has to hold for the other entries as well.
    for (const int index : {0, 1, 2}) {
        DlgNoticeOldFw next(testContext());
        next.setDeviceIndex(index);
        QCOMPARE(runNeverShown(next), int(IDC_CANCEL));
        QVERIFY(!next.isVisible());
    }
    QVERIFY(DlgNoticeOldFw::isSilenced());
}

void TestDlgNoticeOldFw::clearBoxKeepsNotifying()
{
    // The second round shows that leaving the first notice with a clear box does not suppress the
    // next one. The flag is needed because a notice that never opened returns IDC_CANCEL too.
    for (int round = 0; round < 2; ++round) {
        DlgNoticeOldFw dialog(testContext());
        dialog.setDeviceIndex(0);
        bool shown = false;
        runModal(dialog, [&dialog, &shown] {
            shown = true;
            click(dialog, IDC_CANCEL);
        });
        QVERIFY(shown);
        QVERIFY(!DlgNoticeOldFw::isSilenced());
    }
}

void TestDlgNoticeOldFw::indexOutsideTheTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::newRow("negative") << -1 << 3;
    // Index 3 with a count of 3 is the first one past the filled entries.
    QTest::newRow("at testContext().DeviceCount") << 3 << 3;
    // Entry 0 still holds what init() wrote, so only the count of 0 rules it out.
    QTest::newRow("table cleared") << 0 << 0;
    QTest::newRow("past the table") << DeviceTableSize << DeviceTableSize;
}

void TestDlgNoticeOldFw::indexOutsideTheTable()
{
    QFETCH(int, index);
    QFETCH(int, count);
    testContext().DeviceCount = count;
    DlgNoticeOldFw dialog(testContext());
    dialog.setDeviceIndex(index);
    QCOMPARE(runNeverShown(dialog), int(IDC_CANCEL));
    // Confirms that the index kept the notice away, not a silence left over from another test, and
    // that a skipped notice does not set one.
    QVERIFY(!DlgNoticeOldFw::isSilenced());
}

QTEST_MAIN(TestDlgNoticeOldFw)
#include "tst_dlgnoticeoldfw.moc"
