#include "DeviceFixture.h"
#include "GuiSeams.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/ExchangeStandIn.h"
#include "core/protocol/OperationObserver.h"
#include "core/protocol/PinMonitorOperation.h"
#include "core/protocol/ResultCodes.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "gui/runner/DlgProcess.h"
#include "pages/DlgOption.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/UiFonts.h"
#include "widgets/res/DlgProcessTemplate.h"
#include "widgets/res/MainWindowTemplate.h"
#include "widgets/res/OptionPageTemplate.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionFrame>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {
// The largest client area that fits a 1366 x 768 screen with a frame and a panel.
constexpr int kMaxClientWidth = 720;
constexpr int kMaxClientHeight = 620;
// Consolas advances 0.55 em: a stand-in must not be wider, or fixed texts wrap.
constexpr double kConsolasAdvance = 0.55;

// Blocks the calling thread, looking at AbortFlag every 5 ms, until another thread sets it to a
// non-zero value. There is no timeout here, so whoever ends the dialog must also lead to that
// flag.
int waitForStop()
{
    while (testContext().AbortFlag.load() == 0)
        QThread::msleep(5);
    return RESULT_OK;
}

// Room for text inside a line edit: its contents rectangle less Qt's inner margins.
int textRoom(const QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    // A frameless edit gets a line width of 0, so that the style does not take a frame off the
    // contents rectangle.
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    constexpr int innerMargin = 2; // QLineEdit's own, on either side
    // With contents 80 px wide and text margins of 3 px on either side, 80 - 3 - 3 - 4 leaves 70
    // px for text.
    return contents.width() - margins.left() - margins.right() - 2 * innerMargin;
}
} // namespace

class TestWindowMetrics : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestSupport::clearSettings(); }
    // Qt Test runs init() and cleanup() around each test function and each data row, so what one
    // test sets in the seams does not reach the next.
    void init()
    {
        m_seams.scriptMessageBoxes();
        // An empty handler, so the notice opens nothing that would wait for a click.
        m_seams.setOldFirmwareNotice([](QWidget *, int) {});
    }
    void cleanup() { m_seams.reset(); }

    void substituteFaces_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<double>("pointSize");
        // Picks the check to run: true bounds the digit width against Consolas, false asks for
        // Japanese support.
        QTest::addColumn<bool>("monospace");
        QTest::newRow("MS UI Gothic 9") << QStringLiteral("MS UI Gothic") << 9.0 << false;
        QTest::newRow("MS Shell Dlg 8") << QStringLiteral("MS Shell Dlg") << 8.0 << false;
        QTest::newRow("BIZ UDゴシック 10") << QStringLiteral("BIZ UDゴシック") << 10.0 << false;
        QTest::newRow("BIZ UDゴシック 8") << QStringLiteral("BIZ UDゴシック") << 8.0 << false;
        QTest::newRow("BIZ UDPゴシック 9") << QStringLiteral("BIZ UDPゴシック") << 9.0 << false;
        QTest::newRow("Consolas 10") << QStringLiteral("Consolas") << 10.0 << true;
        QTest::newRow("Consolas 13") << QStringLiteral("Consolas") << 13.0 << true;
    }

    // Says which face stands for each Windows face and what its dialog units come to.
    void substituteFaces()
    {
        QFETCH(QString, face);
        QFETCH(double, pointSize);
        QFETCH(bool, monospace);
        const QFont font = UiFonts::create({face, pointSize});
        const QSize units = DialogBuilder::baseUnitsFor(font);
        const QFontMetricsF metrics(font);
        const double em = QFontInfo(font).pixelSize();
        const double advance = metrics.horizontalAdvance(QLatin1Char('0')) / em;
        qInfo("%s %.1f pt -> %s: base units %d x %d px, height %.2f em, digit advance %.3f em",
              qUtf8Printable(face), pointSize, qUtf8Printable(QFontInfo(font).family()),
              units.width(), units.height(), metrics.height() / em, advance);
        // The extra 0.005 em allows for rounding. At an em of 13 px the limit is 0.555 x 13 = 7.2
        // px: a 7 px digit passes and an 8 px one fails.
        if (monospace)
            QVERIFY(advance <= kConsolasAdvance + 0.005);
        else
            QVERIFY(QFontDatabase::writingSystems(QFontInfo(font).family())
                        .contains(QFontDatabase::Japanese));
    }

    // The main window: the template's size in the dialog font's base units, small enough
    // for a 1366 x 768 screen.
    void mainWindowFitsASmallScreen()
    {
        // The window is never shown, so the size compared below is the one it has after
        // construction.
        NQ48ConfigToolDlg window(testContext(), QStringLiteral("NQ48"));
        const DialogTemplate &dialog = mainWindowTemplate();
        const QSize units = DialogBuilder::baseUnitsFor(UiFonts::create(dialog.font));
        const QSize expected =
            DialogBuilder::toPixels(QRect(0, 0, dialog.width, dialog.height), units).size();
        qInfo("main window: %d x %d dialog units, base units %d x %d px, client area %d x %d px",
              dialog.width, dialog.height, units.width(), units.height(), window.width(),
              window.height());
        QCOMPARE(window.size(), expected);
        // The comparison above would still hold if a wider font enlarged both sizes alike; these
        // fixed limits catch that.
        QVERIFY(window.width() <= kMaxClientWidth);
        QVERIFY(window.height() <= kMaxClientHeight);
    }

    // The four line states on one line each, in the same size, as they read on Windows.
    void pinStatesReadAlike()
    {
        class OnePinReport : public ExchangeStandIn
        {
        public:
            // Sends a single pin report and then stays busy, so the dialog remains open with the
            // texts in place until it is stopped.
            int exchange(DeviceOperation &, ExchangeContext &, OperationObserver &observer) override
            {
                observer.pinState(0x31303031u, QTime(13, 0, 0, 340));
                return waitForStop();
            }
        } exchanges;
        m_seams.setExchanges(&exchanges);
        testContext().ReleaseDeviceTable();
        testContext().DeviceTable[0] = DeviceFixture::entry(1);
        testContext().DeviceCount = 1;

        PinMonitorOperation monitor(testContext().DeviceTable[0]);
        DlgProcess dialog(testContext(), monitor, {DlgProcess::Look::PinMonitor, {}, {}});
        QList<QLabel *> pins;
        // Runs once exec() has started the event loop. Until then pins is empty, which is why the
        // poll checks isEmpty() before it calls last().
        QTimer::singleShot(0, &dialog, [&] {
            for (const int id :
                 {int(IDC_PIN_CTS), int(IDC_PIN_DSR), int(IDC_PIN_RI), int(IDC_PIN_DCD)})
                pins << DialogBuilder::find<QLabel>(&dialog, id);
        });
        QTimer poll;
        connect(&poll, &QTimer::timeout, &dialog, [&] {
            if (!pins.isEmpty() && !pins.last()->text().isEmpty()) {
                poll.stop();
                dialog.reject();
            }
        });
        poll.start(20);
        // Ends the modal loop after 10 s if the last label never gets a text.
        QTimer::singleShot(10000, &dialog, &QDialog::reject);
        dialog.exec();

        QCOMPARE(pins.size(), 4);
        for (QLabel *pin : pins) {
            const int width = QFontMetrics(pin->font()).horizontalAdvance(pin->text());
            qInfo("\"%s\": %d px of %d px, %.1f pt", qPrintable(pin->text()), width,
                  pin->contentsRect().width(), pin->font().pointSizeF());
            QVERIFY2(width <= pin->contentsRect().width(), qPrintable(pin->text()));
            // Comparing each label with the first one is enough to show that all share one size.
            QCOMPARE(pin->font().pointSizeF(), pins.first()->font().pointSizeF());
        }
        testContext().ReleaseDeviceTable();
    }

    // The connection password of the extended option page shows all 8 mask characters.
    void connectionPasswordShowsEveryMaskCharacter()
    {
        DlgOption page;
        // Set before the page is shown, as the password field has to be visible for the check
        // below.
        page.setExtendedMode(true);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto *edit = DialogBuilder::find<QLineEdit>(&page, IDC_OPT_CONNECT_PASSWORD);
        QVERIFY(edit && edit->isVisible());
        edit->setText(QStringLiteral("12345678"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        // displayText() returns the mask characters rather than the digits, and their width is
        // what has to fit.
        const int width = edit->fontMetrics().horizontalAdvance(edit->displayText());
        qInfo("8 mask characters: %d px in a field with room for %d px", width, textRoom(edit));
        QVERIFY(width <= textRoom(edit));
    }

private:
    GuiSeams m_seams;
};

QTEST_MAIN(TestWindowMetrics)
#include "tst_windowmetrics.moc"
