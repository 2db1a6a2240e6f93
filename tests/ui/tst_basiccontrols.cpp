/*
 * Tests the IP address control, the digits-only edit, the password edit and the drawing done by
 * DesignStyle. Functions ending in _data fill a table, and Qt Test then runs the function of the
 * same name once per row, with QFETCH reading the columns by name. The drawing tests grab widgets
 * into images and check pixels, either for a marker colour or against the stock Fusion style.
 * Tests that follow keyboard focus show a window first and wait until it is active, because focus
 * is given within an active window.
 */
#include "TestSupport.h"
#include "widgets/controls/DigitsOnlyEdit.h"
#include "widgets/controls/IpAddressControl.h"
#include "widgets/controls/PasswordEdit.h"
#include "widgets/platform/DesignStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QImage>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QStyleFactory>
#include <QTabWidget>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {
// Types text key by key, as a keyboard (or an input method sending key events) would.
void type(QWidget *widget, const QString &text)
{
    // The text travels in the event while the key is Key_unknown, so the edit gets the character
    // but no key code. sendEvent() delivers straight to the given widget, which therefore needs
    // neither focus nor a visible window. The full-width digit in the table below goes through the
    // same way.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}
} // namespace

using Bytes = std::array<quint8, 4>;
// Lets Bytes be a test column. The alias is needed because the comma in std::array<quint8, 4>
// would split the macro's argument in two.
Q_DECLARE_METATYPE(Bytes)

class TestBasicControls : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so the clearing
    // is repeated between the rows of one table too.
    void init() { TestSupport::clearSettings(); }

    void ipStartsBlank();
    void ipBlankVersusZero();
    void ipBlankFieldReadsZero_data();
    void ipBlankFieldReadsZero();
    void ipSetAndGet();
    void ipTyping_data();
    void ipTyping();
    void ipFocusFieldSelectsText();
    void ipEnableDisable();
    void ipDotsBetweenFields();
    void groupBoxFrameBelowTitle();
    void tabPageFrameAsFusionDrawsIt();
    void headerAndScrollBarAsFusionDrawsThem();

    void digitsTypedLettersDropped_data();
    void digitsTypedLettersDropped();
    void digitsPastedTextKept_data();
    void digitsPastedTextKept();

    void passwordMaskSwitch();
};

void TestBasicControls::ipStartsBlank()
{
    IpAddressControl ip;
    QVERIFY(ip.isBlank());
    QCOMPARE(ip.filledFieldCount(), 0);
    // A blank control still gives a value: blank fields read as 0, so isBlank() and
    // filledFieldCount() are what tell it from an address of four zeros.
    QCOMPARE(ip.bytes(), (Bytes{0, 0, 0, 0}));
    QCOMPARE(ip.address(), 0u);
}

void TestBasicControls::ipBlankVersusZero()
{
    IpAddressControl ip;
    ip.setAddress(0);
    QVERIFY(!ip.isBlank());
    QCOMPARE(ip.filledFieldCount(), 4);
    QCOMPARE(ip.field(0)->text(), QStringLiteral("0"));
    ip.clear();
    QVERIFY(ip.isBlank());
    QCOMPARE(ip.bytes(), (Bytes{0, 0, 0, 0}));
}

void TestBasicControls::ipBlankFieldReadsZero_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<int>("filled");
    QTest::newRow("first blank") << QStringList{{},
                                                QStringLiteral("1"),
                                                QStringLiteral("2"),
                                                QStringLiteral("3")}
                                 << Bytes{0, 1, 2, 3} << 3;
    QTest::newRow("last blank") << QStringList{QStringLiteral("10"),
                                               QStringLiteral("0"),
                                               QStringLiteral("0"),
                                               {}}
                                << Bytes{10, 0, 0, 0} << 3;
    QTest::newRow("only one") << QStringList{{}, {}, QStringLiteral("255"), {}}
                              << Bytes{0, 0, 255, 0} << 1;
    // Read as decimal, not as C octal: 010 gives 10 rather than 8, and 008 gives 8 rather than an
    // error.
    QTest::newRow("leading zeros decimal")
        << QStringList{QStringLiteral("010"), QStringLiteral("008"), QStringLiteral("0"),
                       QStringLiteral("1")}
        << Bytes{10, 8, 0, 1} << 4;
}

void TestBasicControls::ipBlankFieldReadsZero()
{
    QFETCH(QStringList, fields);
    QFETCH(Bytes, bytes);
    QFETCH(int, filled);
    IpAddressControl ip;
    for (int i = 0; i < 4; ++i)
        ip.field(i)->setText(fields.at(i));
    QCOMPARE(ip.bytes(), bytes);
    QCOMPARE(ip.filledFieldCount(), filled);
    QVERIFY(!ip.isBlank());
    QCOMPARE(ip.isFieldBlank(0), fields.at(0).isEmpty());
}

void TestBasicControls::ipSetAndGet()
{
    IpAddressControl ip;
    // The first field is the highest byte: C0 is 192, A8 is 168, 0A is 10 and 01 is 1.
    ip.setAddress(0xC0A80A01);
    QCOMPARE(ip.bytes(), (Bytes{192, 168, 10, 1}));
    QCOMPARE(ip.field(0)->text(), QStringLiteral("192"));
    QCOMPARE(ip.field(3)->text(), QStringLiteral("1"));
    ip.setBytes({255, 255, 255, 0});
    QCOMPARE(ip.address(), 0xFFFFFF00u);
    // field() answers an index outside 0 to 3 with null, on both sides of the range.
    QVERIFY(!ip.field(7));
    QVERIFY(!ip.field(-1));
}

void TestBasicControls::ipTyping_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("dotted") << QStringLiteral("192.168.1.10")
                            << QStringList{QStringLiteral("192"), QStringLiteral("168"),
                                           QStringLiteral("1"), QStringLiteral("10")};
    // A third digit moves the focus on without a dot: 192, 168 and 001 fill a field each and the
    // last 1 lands in the fourth. The text keeps its zeros, so 001 is not shortened to 1.
    QTest::newRow("three digits move on")
        << QStringLiteral("1921680011")
        << QStringList{QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("001"),
                       QStringLiteral("1")};
    // 300 becomes 255 and, having three digits, also moves on. The dot that follows then meets a
    // blank field and does nothing, so 256 still lands in the second field.
    QTest::newRow("above 255 becomes 255")
        << QStringLiteral("300.256.1.999")
        << QStringList{QStringLiteral("255"), QStringLiteral("255"), QStringLiteral("1"),
                       QStringLiteral("255")};
    QTest::newRow("letters dropped")
        << QStringLiteral("1a0.x2")
        << QStringList{QStringLiteral("10"), QStringLiteral("2"), {}, {}};
    QTest::newRow("dot on a blank field stays")
        << QStringLiteral(".5") << QStringList{QStringLiteral("5"), {}, {}, {}};
}

void TestBasicControls::ipTyping()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, fields);
    QWidget window;
    auto *ip = new IpAddressControl(&window);
    ip->resize(160, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ip->focusField(0);
    // The focus is looked up again for every character, because a dot or a third digit may have
    // moved it to the next field.
    for (const QChar c : typed)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(ip->field(i)->text(), fields.at(i));
}

void TestBasicControls::ipFocusFieldSelectsText()
{
    QWidget window;
    auto *ip = new IpAddressControl(&window);
    // 0x0A000001 is 10, 0, 0, 1, so field 2 holds "0" when it takes the focus.
    ip->setAddress(0x0A000001);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    ip->focusField(2);
    QTRY_COMPARE(QApplication::focusWidget(), ip->field(2));
    QCOMPARE(ip->field(2)->selectedText(), QStringLiteral("0"));
    ip->field(3)->setText(QStringLiteral("123"));
    ip->focusField(3);
    QTRY_COMPARE(QApplication::focusWidget(), ip->field(3));
    QCOMPARE(ip->field(3)->selectedText(), QStringLiteral("123"));
    // Typing replaces the selected field.
    QTest::keyClicks(ip->field(3), QStringLiteral("7"));
    // The 7 takes the place of the selected 123; without the selection it would be added to that
    // text.
    QCOMPARE(ip->bytes(), (Bytes{10, 0, 0, 7}));
}

void TestBasicControls::ipEnableDisable()
{
    IpAddressControl ip;
    ip.setEnabled(false);
    for (int i = 0; i < 4; ++i)
        QVERIFY(!ip.field(i)->isEnabled());
    ip.setEnabled(true);
    for (int i = 0; i < 4; ++i)
        QVERIFY(ip.field(i)->isEnabled());
}

void TestBasicControls::ipDotsBetweenFields()
{
    QWidget window;
    auto *ip = new IpAddressControl(&window);
    ip->setGeometry(0, 0, 160, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // True when every gap between neighbouring fields is exactly as wide as a dot in the control's
    // current font and has something dark drawn in it. It measures anew at each call, so it can be
    // used again after the font changes.
    const auto gapsHoldDots = [ip] {
        const int dot = ip->fontMetrics().horizontalAdvance(QLatin1Char('.'));
        const QImage image = ip->grab().toImage();
        for (int i = 1; i < IpAddressControl::FIELD_COUNT; ++i) {
            const QRect left = ip->field(i - 1)->geometry();
            const QRect right = ip->field(i)->geometry();
            // QRect::right() is the last column inside the rectangle, hence the - 1: a field
            // ending at 39 and one starting at 43 leave columns 40 to 42, which is 3 pixels.
            if (right.left() - left.right() - 1 != dot)
                return false;
            bool inked = false;
            for (int x = left.right() + 1; x < right.left(); ++x) {
                for (int y = left.top(); y <= left.bottom(); ++y)
                    inked |= qGray(image.pixel(x, y)) < 128;
            }
            if (!inked)
                return false;
        }
        return true;
    };
    QVERIFY(gapsHoldDots());
    // The gaps follow the control's font, which the dialogs set after building it.
    QFont larger = ip->font();
    // Twice the size makes the dot wider, so gaps kept at the old width would fail. The retry
    // leaves time for a layout that is redone through the event loop.
    larger.setPointSizeF(larger.pointSizeF() * 2);
    ip->setFont(larger);
    QTRY_VERIFY(gapsHoldDots());
}

void TestBasicControls::groupBoxFrameBelowTitle()
{
    // Declared before the boxes, since setStyle() does not take ownership and the style must
    // outlive them.
    DesignStyle style;
    for (const QString &title : {QStringLiteral("IP アドレス"), QString()}) {
        QGroupBox box(title);
        box.setStyle(&style);
        QPalette palette = box.palette();
        // Red serves as a marker: the frame is expected in the Midlight colour, so a red pixel
        // shows where a frame line runs.
        palette.setColor(QPalette::Midlight, Qt::red);
        box.setPalette(palette);
        box.resize(120, 80);
        const QImage image = box.grab().toImage();
        int firstLine = -1;
        for (int y = 0; y < image.height() && firstLine < 0; ++y) {
            if (image.pixel(0, y) == qRgb(255, 0, 0))
                firstLine = y;
        }
        // A frame line through the title would cross its text.
        QVERIFY2(firstLine >= (title.isEmpty() ? 0 : box.fontMetrics().height()),
                 qPrintable(QString::number(firstLine)));
        // Both lower corners must be red, so the frame closes along the bottom and reaches right
        // into the corners.
        QCOMPARE(image.pixel(0, image.height() - 1), qRgb(255, 0, 0));
        QCOMPARE(image.pixel(image.width() - 1, image.height() - 1), qRgb(255, 0, 0));
    }
}

void TestBasicControls::tabPageFrameAsFusionDrawsIt()
{
    // The frame is redrawn in opaque colours for speed; it must come out the same.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QVERIFY(fusion);
    DesignStyle design;
    // Both styles draw the same widget, so a difference between the images comes from the style.
    // Converting to one format keeps QCOMPARE from failing on the image format alone.
    const auto render = [](QStyle *style, const QSize &size) {
        QTabWidget tabs;
        tabs.setStyle(style);
        tabs.addTab(new QWidget, QStringLiteral("ネットワーク設定"));
        tabs.addTab(new QWidget, QStringLiteral("シリアル設定"));
        tabs.resize(size);
        // The tab widget places its page frame when it is shown.
        tabs.show();
        return tabs.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    for (const QSize &size : {QSize(410, 440), QSize(60, 40), QSize(20, 20)}) {
        const QImage expected = render(fusion.get(), size);
        QCOMPARE(render(&design, size), expected);
    }
}

void TestBasicControls::headerAndScrollBarAsFusionDrawsThem()
{
    // Drawn in narrow pieces so that no blended line is long; the pixels stay Fusion's,
    // but for the two corners of the scroll bar's slider outline, which a piece blends
    // twice (a few levels darker).
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    QVERIFY(fusion);
    DesignStyle design;
    // The style is set on the header and the two scroll bars, not on the window or the table, so
    // the rest of the image does not depend on it.
    const auto render = [](QStyle *style) {
        QWidget window;
        window.resize(260, 520);
        auto *table = new QTableWidget(0, 3, &window);
        table->setHorizontalHeaderLabels(
            {QStringLiteral("No."), QStringLiteral("MAC Address"), QStringLiteral("IP")});
        table->setColumnWidth(1, 140);
        table->setGeometry(10, 10, 210, 200);
        table->horizontalHeader()->setStyle(style);
        auto *across = new QScrollBar(Qt::Horizontal, &window);
        auto *down = new QScrollBar(Qt::Vertical, &window);
        for (QScrollBar *bar : {across, down}) {
            bar->setRange(0, 100);
            bar->setPageStep(60);
            bar->setStyle(style);
        }
        across->setGeometry(24, 480, 208, 14);
        down->setGeometry(236, 220, 14, 260);
        window.show();
        return window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage expected = render(fusion.get());
    const QImage actual = render(&design);
    QCOMPARE(actual.size(), expected.size());
    int differing = 0;
    int largest = 0;
    for (int y = 0; y < actual.height(); ++y) {
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            if (a == e)
                continue;
            ++differing;
            largest = std::max({largest, qAbs(qRed(a) - qRed(e)), qAbs(qGreen(a) - qGreen(e)),
                                qAbs(qBlue(a) - qBlue(e)), qAbs(qAlpha(a) - qAlpha(e))});
        }
    }
    // Two bars with two slider corners each make the 4 pixels allowed, and 8 is the limit in a
    // single colour channel. Too many faint differences fail just as one strong difference does.
    QVERIFY2(differing <= 4 && largest <= 8,
             qPrintable(QStringLiteral("%1 pixels differ, by up to %2").arg(differing).arg(largest)));
}

void TestBasicControls::digitsTypedLettersDropped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits") << QStringLiteral("65535") << QStringLiteral("65535");
    QTest::newRow("hex prefix") << QStringLiteral("0x50") << QStringLiteral("050");
    QTest::newRow("letters and blanks") << QStringLiteral("12 abc-3") << QStringLiteral("123");
    // The middle character is a digit to Unicode but not one of 0 to 9, so it is dropped like a
    // letter.
    QTest::newRow("full-width digit") << QStringLiteral("1２3") << QStringLiteral("13");
}

void TestBasicControls::digitsTypedLettersDropped()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    DigitsOnlyEdit edit;
    type(&edit, typed);
    QCOMPARE(edit.text(), expected);
    // Editing keys still work.
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // Backspace is no digit but must still get through the filter: 65535 becomes 6553.
    QCOMPARE(edit.text(), expected.chopped(1));
}

void TestBasicControls::digitsPastedTextKept_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::newRow("hex") << QStringLiteral("0x50");
    QTest::newRow("trailing letters") << QStringLiteral("12abc");
    QTest::newRow("blanks") << QStringLiteral(" 80 ");
}

void TestBasicControls::digitsPastedTextKept()
{
    QFETCH(QString, pasted);
    // Text that comes in whole keeps its letters and blanks. The three edits take it by different
    // routes: paste(), the Ctrl+V shortcut and setText(). The shortcut arrives as a key press, so
    // the filter on typed keys must let it pass.
    QApplication::clipboard()->setText(pasted);
    DigitsOnlyEdit edit;
    edit.paste();
    QCOMPARE(edit.text(), pasted);

    DigitsOnlyEdit byKey;
    QTest::keyClick(&byKey, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(byKey.text(), pasted);

    DigitsOnlyEdit set;
    set.setText(pasted);
    QCOMPARE(set.text(), pasted);
}

void TestBasicControls::passwordMaskSwitch()
{
    PasswordEdit edit;
    edit.setText(QStringLiteral("abc"));
    // Masked from the start. setShowCharacters() changes the echo mode, and the text must survive
    // both switches.
    QCOMPARE(edit.echoMode(), QLineEdit::Password);
    QVERIFY(!edit.showsCharacters());
    edit.setShowCharacters(true);
    QCOMPARE(edit.echoMode(), QLineEdit::Normal);
    QVERIFY(edit.showsCharacters());
    edit.setShowCharacters(false);
    QCOMPARE(edit.echoMode(), QLineEdit::Password);
    QCOMPARE(edit.text(), QStringLiteral("abc"));
}

QTEST_MAIN(TestBasicControls)
#include "tst_basiccontrols.moc"
