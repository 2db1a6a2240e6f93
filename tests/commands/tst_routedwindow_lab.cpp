/*
 * Runs the main window's search, write and firmware update against a simulated unit on the far
 * side of the lab's router. Each step is checked from two sides: the message boxes the window
 * raised and the destination addresses the simulator logged. The steps share one window and one
 * device table, so their order matters: the write and the update act on the unit the search
 * listed.
 */
#include "CommandTestSupport.h"
#include "GuiSeams.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/settings/ToolSettings.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "widgets/platform/FileDialogService.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/PasswordVaultMemory.h"
#include "widgets/res/MainWindowTemplate.h"

#include <QFile>
#include <QJsonObject>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace CommandTestSupport;
using Box = MessageBoxService::Request;

namespace {

const QString UnitMac = QStringLiteral("02:49:00:00:00:01");
const QString UnitAddress = QStringLiteral("10.49.0.2");

void click(const NQ48ConfigToolDlg &window, int id)
{
    // The slots joined directly to the button finish before click() returns, so a caller can check
    // results on its next line. The id has to name a push button, since the cast yields null for
    // other widgets.
    qobject_cast<QPushButton *>(window.control(id))->click();
}

QStringList destinations(const SimProcess &sim, const QString &tag)
{
    // Gives the simulator time to log what it received before the log is read.
    QTest::qWait(100);
    QStringList result;
    for (const QJsonObject &line : sim.logLines(tag))
        result << line.value(QStringLiteral("to")).toString().section(QLatin1Char(':'), 0, 0);
    return result;
}

} // namespace

// The window with the tool settings' search targets, in the routed lab: the unit behind
// the router is listed, written and updated, by unicast only.
class TestRoutedWindowLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip here, in initTestCase(), skips the test functions too, so none runs without the
        // router.
        if (!NetLab::available() || !NetLab::routed())
            QSKIP("needs the routed lab of nq48-netns-run --lab --routed");
        prepareLabApp(m_app, m_seams, &m_vault);
    }
    void init() { resetForLabCase(m_seams); }
    void cleanup() { testContext().ReleaseDeviceTable(); }

    void targetsOfTheToolSettings()
    {
        SimProcess sim;
        QVERIFY2(sim.start({QStringLiteral("mac=%1,ip=%2").arg(UnitMac, UnitAddress)}),
                 qPrintable(sim.errorText()));
        SettingKey::SearchTargets.writeText(QStringLiteral("10.49.0.0/28"));
        NQ48ConfigToolDlg window(testContext(), m_app.windowTitle());
        ModalDriver driver;
        driver.on(QStringLiteral("DlgPassword"), answerPassword(QString()));
        click(window, IDC_SEARCH);
        QCOMPARE(testContext().DeviceCount, 1);
        auto *list = qobject_cast<QTableWidget *>(window.control(IDC_DEVICE_LIST));
        QCOMPARE(list->item(0, 1)->text(), UnitMac);
        QVERIFY(MessageBoxService::takeShown().isEmpty());

        // USE_BC_CFG is 1 by default: the window says once that the write goes by unicast.
        QCOMPARE(SettingKey::USE_BC_CFG.read(), 1);
        click(window, IDC_WRITE_SETTINGS);
        click(window, IDC_WRITE_SETTINGS);
        const QList<Box> shown = MessageBoxService::takeShown();
        // Two writes give three boxes: notice and success for the first, success alone for the
        // second. Checking the size first keeps the indexing below in range.
        QCOMPARE(shown.size(), 3);
        QVERIFY2(shown[0].text.contains(QStringLiteral("ルーターの先")), qPrintable(shown[0].text));
        QCOMPARE(shown[1].text, QStringLiteral("設定情報を NQ48に書き込みました。"));
        QCOMPARE(shown[2].text, QStringLiteral("設定情報を NQ48に書き込みました。"));
        QCOMPARE(destinations(sim, QStringLiteral("SETS")),
                 (QStringList{UnitAddress, UnitAddress}));

        // A firmware update, and the search after it finds the unit again through the router.
        QTemporaryDir folder;
        QVERIFY(!queueTinyFirmware(folder).isEmpty());
        click(window, IDC_FIRMWARE_UPDATE);
        const QList<Box> after = MessageBoxService::takeShown();
        // value(1) gives a default request when fewer than two boxes were shown, so the comparison
        // fails instead of reading past the end.
        QCOMPARE(after.value(1).text, QStringLiteral("ファームのアップデートが完了しました。"));
        QCOMPARE(destinations(sim, QStringLiteral("FIRM")), QStringList{UnitAddress});
        QCOMPARE(testContext().DeviceCount, 1);
        QVERIFY(testContext().DeviceTable[0].reachedByUnicast);
    }

private:
    // Members are destroyed in reverse order, so m_seams, declared last, puts the defaults back
    // while the vault and the app still exist.
    NQ48ConfigToolApp m_app;
    PasswordVaultMemory m_vault;
    GuiSeams m_seams;
};

QTEST_MAIN(TestRoutedWindowLab)
#include "tst_routedwindow_lab.moc"
