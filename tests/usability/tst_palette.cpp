/*
 * Checks that coloured texts stay readable when the desktop's palette is dark. initTestCase() sets
 * such a palette, runs the tool's start-up once under it and then installs the fixtures. Each test
 * row then builds a window, grabs it as an image and finds the ground behind one control by
 * counting pixels. The ground is compared with the text colour in one test and with the page next
 * to the control in the other.
 */
#include "GuiSeams.h"
#include "TestSupport.h"
#include "UsabilityWindows.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "pages/DlgOption.h"
#include "pages/DlgSerial.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/res/AppSettingTemplate.h"
#include "widgets/res/MainWindowTemplate.h"
#include "widgets/res/OptionPageTemplate.h"
#include "widgets/res/SerialPageTemplate.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QTest>
#include <cmath>

namespace {
// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Each sRGB channel is
// made linear before the weighted sum, because the stored values are not proportional to light.
double luminance(const QColor &color)
{
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}

// Runs from 1 for equal colours to 21 for black and white, (1 + 0.05) / (0 + 0.05). The order of
// the arguments makes no difference.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// The colour most pixels of the area have: behind a short text, its background.
QColor commonest(const QImage &image, const QRect &area)
{
    // The area is clipped to the image, so pixel() is not asked for points outside it. If nothing
    // is left, no pixel is counted and the result is black, which the check for a light ground
    // rejects.
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    QRgb best = 0;
    int bestCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return QColor::fromRgb(best);
}

// Sets the active and inactive groups by hand; the disabled group keeps what QPalette derives from
// the two greys.
QPalette darkDesktop()
{
    QPalette dark(QColor(53, 53, 53), QColor(53, 53, 53));
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        dark.setColor(group, QPalette::WindowText, QColor(238, 238, 238));
        dark.setColor(group, QPalette::Text, QColor(238, 238, 238));
        dark.setColor(group, QPalette::ButtonText, QColor(238, 238, 238));
        dark.setColor(group, QPalette::Base, QColor(35, 35, 35));
    }
    return dark;
}

// The window that shows the control: pages inside the main window, on their tab.
struct Shown
{
    // Owns the window and through it the control, so the pointer below is valid only while this
    // struct lives.
    std::unique_ptr<QWidget> window;
    QWidget *control = nullptr;
};

// A pageTab of -1 means that the control sits in the window itself; 1 takes the serial page, and
// other tabs from 0 up take the option page. The cast is unchecked, so a tab may be given only
// with "main window". The caller still has to wait until the window is exposed.
Shown show(const QString &windowName, int pageTab, int id)
{
    Shown shown;
    shown.window = UsabilityWindows::find(windowName).make();
    if (pageTab >= 0) {
        auto *main = static_cast<NQ48ConfigToolDlg *>(shown.window.get());
        main->ShowPage(pageTab);
        QWidget *page = pageTab == 1 ? static_cast<QWidget *>(main->serialPage())
                                     : static_cast<QWidget *>(main->optionPage());
        shown.control = DialogBuilder::find<QWidget>(page, id);
    } else {
        shown.control = DialogBuilder::find<QWidget>(shown.window.get(), id);
    }
    shown.window->show();
    return shown;
}
} // namespace

class TestPalette : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestSupport::clearSettings();
        // The desktop's theme is dark; then the tool starts.
        QApplication::setPalette(darkDesktop());
        NQ48ConfigToolApp app;
        // With no main window to run, InitInstance() comes back with its status, and the tests
        // build their own windows later.
        app.setMainWindowFactory([](NQ48ConfigToolApp &) { return std::unique_ptr<QDialog>(); });
        app.setSocketStartup([] { return true; });
        app.setInstanceName(QStringLiteral("tst_palette"));
        QCOMPARE(app.InitInstance(), 0);
        // After the start-up, which releases the device table when it ends.
        UsabilityWindows::setUp(m_seams);
    }

    void colouredTextsStayReadable_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("pageTab");
        QTest::addColumn<int>("id");
        QTest::addColumn<double>("minimum");
        // The design's own contrast on its light ground: the blue notes never reached 4.5.
        QTest::newRow("firmware version") << "main window" << -1 << int(IDC_VERSION_DISPLAY) << 4.5;
        QTest::newRow("serial time range") << "main window" << 1 << int(IDC_SER_TIME_HINT) << 4.5;
        QTest::newRow("serial size range") << "main window" << 1 << int(IDC_SER_SIZE_HINT) << 4.5;
        QTest::newRow("serial character hint")
            << "main window" << 1 << int(IDC_SER_CHARACTER_HINT) << 4.5;
        QTest::newRow("disconnect range")
            << "main window" << 2 << int(IDC_OPT_DISCONNECT_HINT) << 4.5;
        QTest::newRow("keep-alive range")
            << "main window" << 2 << int(IDC_OPT_KEEPALIVE_HINT) << 4.5;
        QTest::newRow("disconnect note")
            << "main window" << 2 << int(IDC_OPT_DISCONNECT_EXPLANATION) << 2.4;
        QTest::newRow("keep-alive note")
            << "main window" << 2 << int(IDC_OPT_KEEPALIVE_EXPLANATION) << 2.4;
        QTest::newRow("tool settings note") << "DlgAppSetting" << -1 << int(IDC_APPSET_NOTE) << 4.5;
    }

    // Under a dark desktop palette the coloured texts still sit on the light ground they
    // were chosen for.
    void colouredTextsStayReadable()
    {
        QFETCH(QString, window);
        QFETCH(int, pageTab);
        QFETCH(int, id);
        QFETCH(double, minimum);
        const Shown shown = show(window, pageTab, id);
        QVERIFY(QTest::qWaitForWindowExposed(shown.window.get()));
        // textColor() belongs to CStaticEx, so a control that is missing or of another class stops
        // the test here.
        auto *text = qobject_cast<CStaticEx *>(shown.control);
        QVERIFY(text);
        QVERIFY(text->isVisible());
        QVERIFY2(!text->text().isEmpty(), qPrintable(text->objectName()));
        const QImage image = shown.window->grab().toImage();
        // Moves the control's rectangle into window coordinates, which are also the pixels of the
        // grabbed image at a device pixel ratio of 1.
        const QRect area(text->mapTo(shown.window.get(), QPoint(0, 0)), text->size());
        const QColor ground = commonest(image, area);
        // The text colour comes from the widget and not from the image, where smoothed glyph edges
        // are mixtures of text and ground.
        const double ratio = contrast(text->textColor(), ground);
        qInfo("%s on %s: contrast %.2f", qPrintable(text->textColor().name()),
              qPrintable(ground.name()), ratio);
        // Contrast alone would also accept light text on a dark ground. The dark palette's window
        // grey of 53 has a luminance of about 0.04, so it fails here whatever the text colour is.
        QVERIFY2(luminance(ground) > 0.6, qPrintable(ground.name()));
        QVERIFY(ratio >= minimum);
    }

    void hintsShowThePageSurface_data()
    {
        QTest::addColumn<int>("pageTab");
        QTest::addColumn<int>("id");
        QTest::newRow("serial time range") << 1 << int(IDC_SER_TIME_HINT);
        QTest::newRow("serial size range") << 1 << int(IDC_SER_SIZE_HINT);
        QTest::newRow("serial character hint") << 1 << int(IDC_SER_CHARACTER_HINT);
        QTest::newRow("disconnect range") << 2 << int(IDC_OPT_DISCONNECT_HINT);
        QTest::newRow("keep-alive range") << 2 << int(IDC_OPT_KEEPALIVE_HINT);
        QTest::newRow("disconnect note") << 2 << int(IDC_OPT_DISCONNECT_EXPLANATION);
        QTest::newRow("keep-alive note") << 2 << int(IDC_OPT_KEEPALIVE_EXPLANATION);
    }

    // No box of another grey around a hint: behind it is the tab page's own surface.
    void hintsShowThePageSurface()
    {
        QFETCH(int, pageTab);
        QFETCH(int, id);
        const Shown shown = show(QStringLiteral("main window"), pageTab, id);
        QVERIFY(QTest::qWaitForWindowExposed(shown.window.get()));
        const QImage image = shown.window->grab().toImage();
        const QRect area(shown.control->mapTo(shown.window.get(), QPoint(0, 0)),
                         shown.control->size());
        // Strips two pixels high that touch the control without overlapping it. For a control with
        // its top at 100 and a height of 20, bottom() is 119, so the strips cover rows 120 to 121
        // and 98 to 99.
        const QRect below(area.left(), area.bottom() + 1, area.width(), 2);
        const QRect above(area.left(), area.top() - 2, area.width(), 2);
        // Takes the strip above unless the control starts within the top four pixels of its
        // parent, where that strip could leave the page.
        const QColor page = commonest(image, shown.control->y() > 4 ? above : below);
        QCOMPARE(commonest(image, area).name(), page.name());
    }

private:
    // Lives as long as the test object, because setUp() runs once and its fixtures serve the rows
    // of both tests.
    GuiSeams m_seams;
};

QTEST_MAIN(TestPalette)
#include "tst_palette.moc"
