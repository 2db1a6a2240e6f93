/*
 * Tests a label that carries its own text colour, background brush and font. The tests read these
 * back through the accessors, the palette and the pixels the label draws. render() turns a widget
 * into an image without showing it, and containsColour() searches such an image, so colours are
 * checked as painted and not just as stored.
 */
#include "TestSupport.h"
#include "widgets/controls/CStaticEx.h"

#include <QApplication>
#include <QImage>
#include <QTest>

class TestCStaticEx : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::clearSettings(); }

    void defaultsToBlackOnButtonFace();
    void textColourReachesThePainting();
    void newBrushOnlyWhenTheBackgroundChanges();
    void ownsItsFont();
    void transparentLeavesTheBackgroundToTheParent();
    void disabledTextIsGreyed();
};

namespace {
QImage render(QWidget &widget)
{
    // A widget that was not shown may not have been polished by its style yet. The RGB32 format
    // has no alpha, so pixels compare equal to opaque colours.
    widget.ensurePolished();
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool containsColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The match is exact: blended glyph edges do not count, so the text needs at least one
            // solid pixel.
            if (image.pixelColor(x, y) == colour)
                return true;
        }
    }
    return false;
}
} // namespace

void TestCStaticEx::defaultsToBlackOnButtonFace()
{
    CStaticEx label;
    QCOMPARE(label.textColor(), QColor(0, 0, 0));
    QCOMPARE(label.backgroundColor(), CStaticEx::buttonFaceColor());
    QCOMPARE(label.brushColor(), label.backgroundColor());
    QCOMPARE(label.backgroundBrush().color(), CStaticEx::buttonFaceColor());
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 0, 0));
    QVERIFY(!label.isTransparent());
    QCOMPARE(label.textFormat(), Qt::PlainText);

    label.resize(20, 10);
    const QImage image = render(label);
    QCOMPARE(image.pixelColor(1, 1), CStaticEx::buttonFaceColor());
}

void TestCStaticEx::textColourReachesThePainting()
{
    CStaticEx label;
    label.setTextColor(QColor(167, 0, 47));
    QFont font = label.font();
    font.setPointSize(40);
    label.setOwnedFont(font);
    // A filled square at 40 points has a solid inside, which gives containsColour() pixels of the
    // pure text colour.
    label.setText(QStringLiteral("■"));
    label.resize(80, 80);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(167, 0, 47));
    QVERIFY(containsColour(render(label), QColor(167, 0, 47)));
}

void TestCStaticEx::newBrushOnlyWhenTheBackgroundChanges()
{
    CStaticEx label;
    const QBrush first = label.colourRequest();
    QCOMPARE(first.color(), CStaticEx::buttonFaceColor());
    QCOMPARE(label.colourRequest(), first); // same colour: same brush

    label.setBackgroundColor(QColor(10, 20, 30));
    QCOMPARE(label.brushColor(), QColor(10, 20, 30));
    // The new colour must show in the stored brush, in the next request and in the painting.
    QCOMPARE(label.colourRequest().color(), QColor(10, 20, 30));
    label.resize(20, 10);
    QCOMPARE(render(label).pixelColor(1, 1), QColor(10, 20, 30));

    label.setTextColor(QColor(1, 2, 3)); // the brush follows the background only
    QCOMPARE(label.backgroundBrush().color(), QColor(10, 20, 30));
}

void TestCStaticEx::ownsItsFont()
{
    CStaticEx label;
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(10);
    font.setWeight(QFont::DemiBold);
    label.setOwnedFont(font);
    // QFont compares the requested attributes, so this does not depend on the face being
    // installed.
    QCOMPARE(label.ownedFont(), font);
    QCOMPARE(label.font().weight(), QFont::DemiBold);
    QCOMPARE(label.font().pointSize(), 10);
}

void TestCStaticEx::transparentLeavesTheBackgroundToTheParent()
{
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(64, 64, 64));
    parent.setPalette(pal);
    parent.resize(40, 20);
    auto *label = new CStaticEx(&parent);
    // The label covers the whole parent, so pixel (1, 1) shows the parent's grey through a
    // transparent label and the button face once the label is opaque again.
    label->setGeometry(0, 0, 40, 20);
    label->setTextColor(QColor(204, 255, 255));
    label->setTransparent(true);
    QVERIFY(label->isTransparent());
    QCOMPARE(render(parent).pixelColor(1, 1), QColor(64, 64, 64));
    label->setTransparent(false);
    QCOMPARE(render(parent).pixelColor(1, 1), CStaticEx::buttonFaceColor());
}

void TestCStaticEx::disabledTextIsGreyed()
{
    CStaticEx label;
    label.setTextColor(QColor(92, 0, 64));
    // The Disabled group must not take over the text colour, while its background stays the button
    // face.
    QVERIFY(label.palette().color(QPalette::Disabled, QPalette::WindowText) != QColor(92, 0, 64));
    QCOMPARE(label.palette().color(QPalette::Disabled, QPalette::Window),
             CStaticEx::buttonFaceColor());
}

QTEST_MAIN(TestCStaticEx)
#include "tst_cstaticex.moc"
