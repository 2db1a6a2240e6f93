/*
 * Renders windows to images and measures how dark their texts are drawn, so that a text in a
 * reduced font can be compared with one that kept the window's font. render() shows a window and
 * grabs it, textArea() finds a control's pixels in that image, and inkContrast() turns them into a
 * contrast ratio. The tests then require a shrunk text to reach 90 % of its reference. The window
 * must stay alive while its controls are measured, so Rendered holds window and image together.
 */
#include "GuiSeams.h"
#include "TestSupport.h"
#include "UsabilityWindows.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/platform/TextFit.h"
#include "widgets/res/MainWindowTemplate.h"
#include <QPushButton>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {
// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The channels are made
// linear before they are weighted, so a grey of 128 gives about 0.22 and not 0.5.
double luminance(QRgb rgb)
{
    auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb) / 255.0) + 0.7152 * channel(qGreen(rgb) / 255.0) +
           0.0722 * channel(qBlue(rgb) / 255.0);
}

// The colour with the most pixels in the area, taken as the ground because a fill covers more
// pixels than thin strokes do. An area outside the image counts nothing and gives 0.
QRgb commonest(const QImage &image, const QRect &area)
{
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
    return best;
}

// How dark the strokes of a text come out against its ground: the contrast of the
// darkest quarter of its text pixels (the cores of the strokes) with the ground.
double inkContrast(const QImage &image, const QRect &area)
{
    const double ground = luminance(commonest(image, area));
    std::vector<double> ink;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const double l = luminance(image.pixel(x, y));
            // Pixels within 20 % of the ground's luminance are left out as faint edges: on white
            // (1.0) a pixel counts below 0.8. Text lighter than its ground yields no ink.
            if (l < ground * 0.8)
                ink.push_back(l);
        }
    }
    // 1 is the contrast of a colour with itself, the lowest possible result.
    if (ink.empty())
        return 1;
    std::sort(ink.begin(), ink.end());
    // Three ink pixels divide to 0, so at least one is taken and the division below stays defined.
    const std::size_t quarter = std::max<std::size_t>(1, ink.size() / 4);
    double sum = 0;
    for (std::size_t i = 0; i < quarter; ++i)
        sum += ink[i];
    // The WCAG contrast ratio: black strokes on white give 1.05 / 0.05 = 21.
    return (ground + 0.05) / (sum / double(quarter) + 0.05);
}

// Other kinds of control give an empty text, which the shrunk text test uses to pass them over.
QString textOf(const QWidget *control)
{
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button->text();
    return {};
}

// The text's area in the window's image: a push button's without its frame.
QRect textArea(const QWidget *window, const QWidget *control, qreal ratio)
{
    QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
    if (qobject_cast<const QPushButton *>(control))
        area.adjust(3, 3, -3, -3);
    // The frame is cut off in logical units before scaling: a push button 80 x 24 becomes 74 x 18,
    // and at ratio 1.5 it covers 111 x 27 image pixels.
    return QRect(area.topLeft() * ratio, area.size() * ratio);
}

struct Rendered
{
    std::unique_ptr<QWidget> window;
    QImage image;
    qreal ratio = 1;

    double ink(const QWidget *control) const
    {
        return inkContrast(image, textArea(window.get(), control, ratio));
    }
};

// A window that is not exposed leaves the image null, and callers must check that before
// measuring. QVERIFY cannot be used here, since it returns without a value.
Rendered render(const QString &name)
{
    Rendered rendered;
    rendered.window = UsabilityWindows::find(name).make();
    rendered.window->show();
    if (QTest::qWaitForWindowExposed(rendered.window.get())) {
        rendered.image = rendered.window->grab().toImage();
        rendered.ratio = rendered.image.devicePixelRatio();
    }
    return rendered;
}

QString describe(const QWidget *control)
{
    return QStringLiteral("%1 \"%2\" %3 pt")
        .arg(control->objectName(), textOf(control), QString::number(control->font().pointSizeF()));
}
} // namespace

// A text shrunk to fit its control keeps the weight, the colour and the darkness of the
// texts beside it, and a button's text stays at a legible size; at scale 1 and (as
// tst_shrunktext_x1.5) 1.5, where the stand-in faces' strokes come out differently.
class TestShrunkText : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestSupport::clearSettings();
        NQ48ConfigToolApp app;
        app.setMainWindowFactory([](NQ48ConfigToolApp &) { return std::unique_ptr<QDialog>(); });
        app.setSocketStartup([] { return true; });
        app.setInstanceName(QStringLiteral("tst_shrunktext"));
        QCOMPARE(app.InitInstance(), 0);
        UsabilityWindows::setUp(m_seams);
    }

    // Every text of the window drawn smaller than the window's own font, against the
    // palest of the texts of its kind that kept the font.
    void shrunkTextsStayAsDark_data() { UsabilityWindows::addRows(); }
    void shrunkTextsStayAsDark()
    {
        QFETCH(QString, name);
        const Rendered rendered = render(name);
        QVERIFY(!rendered.image.isNull());
        const qreal windowSize = rendered.window->font().pointSizeF();
        QHash<QByteArray, double> palestKept;
        QList<const QWidget *> shrunk;
        for (const QWidget *control : rendered.window->findChildren<QWidget *>()) {
            if (!control->isVisible() || !control->isEnabled() || textOf(control).isEmpty())
                continue;
            // The exact class name is the kind, so a subclass is compared with its own class and
            // not with its base.
            const QByteArray kind = control->metaObject()->className();
            if (control->font().pointSizeF() < windowSize) {
                shrunk << control;
            } else if (control->font().pointSizeF() == windowSize) {
                const double ink = rendered.ink(control);
                // The contains() test matters: operator[] would insert 0 for a new kind, qMin
                // would keep it, and the later comparison would pass for any ink.
                palestKept[kind] = palestKept.contains(kind) ? qMin(palestKept[kind], ink) : ink;
            }
        }
        // Shrunk controls wait for a second pass because the palest reference is known only after
        // the whole window has been read.
        for (const QWidget *control : std::as_const(shrunk)) {
            const QByteArray kind = control->metaObject()->className();
            QCOMPARE(control->font().weight(), rendered.window->font().weight());
            if (qobject_cast<const QPushButton *>(control))
                QVERIFY2(control->font().pointSizeF() >= 9, qPrintable(describe(control)));
            // Without a kept text of the same kind there is no reference; weight and size have
            // been checked by then.
            if (!palestKept.contains(kind))
                continue;
            const double ink = rendered.ink(control);
            qInfo("%s: %.2f against %.2f", qPrintable(describe(control)), ink, palestKept[kind]);
            // A tenth is allowed for rendering differences: against 10.0 a shrunk text needs 9.0.
            QVERIFY2(ink >= 0.9 * palestKept[kind], qPrintable(describe(control)));
        }
    }

    // "ファーム更新" beside "設定": the same font but for a size that fits, as dark.
    void firmwareButtonAsDarkAsWriteButton()
    {
        const Rendered rendered = render(QStringLiteral("main window"));
        QVERIFY(!rendered.image.isNull());
        const auto *firmware =
            DialogBuilder::find<QPushButton>(rendered.window.get(), IDC_FIRMWARE_UPDATE);
        const auto *write =
            DialogBuilder::find<QPushButton>(rendered.window.get(), IDC_WRITE_SETTINGS);
        QVERIFY(firmware && write);
        QVERIFY(firmware->isEnabled());
        QCOMPARE(firmware->font().family(), write->font().family());
        QCOMPARE(firmware->font().weight(), write->font().weight());
        QCOMPARE(firmware->palette().color(QPalette::ButtonText),
                 write->palette().color(QPalette::ButtonText));
        QVERIFY2(firmware->font().pointSizeF() >= 9, qPrintable(describe(firmware)));
        QVERIFY(TextFit::fits(firmware));
        const double firmwareInk = rendered.ink(firmware);
        const double writeInk = rendered.ink(write);
        qInfo("%s: %.2f, %s: %.2f", qPrintable(describe(firmware)), firmwareInk,
              qPrintable(describe(write)), writeInk);
        QVERIFY(firmwareInk >= 0.9 * writeInk);
    }

private:
    // A member, so that it outlives initTestCase(), where setUp() receives it.
    GuiSeams m_seams;
};

QTEST_MAIN(TestShrunkText)
#include "tst_shrunktext.moc"
