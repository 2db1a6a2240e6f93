/*
 * Exercises the serial page by loading a block, setting controls, calling StoreToBlock() and
 * comparing the result, the recorded message boxes and the bytes. The page checks and writes its
 * fields one after another, so a refusal leaves earlier fields written and later ones as loaded;
 * several expected blocks are built on that order. Time comes before size and character, and the
 * five lists run from baud rate to flow control. Debug mode, config mode and trigger codes are
 * stored in extended mode only.
 */
#include "PageFixture.h"
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "pages/DevicePages.h"
#include "pages/DlgSerial.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/res/SerialPageTemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using B = DeviceInfoBlock;
using PageFixture::baseBlock;
using PageFixture::entryWith;
using PageFixture::patched;

namespace {
// Puts the page name in front of a message body, as the serial refusals checked here share it.
// fromUtf8() relies on the literals being compiled as UTF-8.
QString message(const char *body)
{
    return QStringLiteral("[シリアル設定]－") + QString::fromUtf8(body);
}

// Finds a control on the serial page. Callers use the pointer without a null check, so T has to
// match the control's real type.
template <class T> T *ser(DevicePages &pages, int id)
{
    return DialogBuilder::find<T>(pages.serial(), id);
}
} // namespace

class TestDlgSerial : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        TestSupport::clearSettings();
        m_seams.scriptMessageBoxes();
    }
    void cleanup() { m_seams.reset(); }

    void unchangedDeviceStoresIdentically();
    void loadsFields();
    void fields_data();
    void fields();
    void characterOutOfRange();
    void orderOfChecks();
    void silentWithoutReportErrors();
    void listsWithoutSelection_data();
    void listsWithoutSelection();
    void codesOutsideTables_data();
    void codesOutsideTables();
    void triggerCode_data();
    void triggerCode();
    void debugMode_data();
    void debugMode();
    void extendedFieldsOnlyInExtendedMode();
    void disabledPageStoresNothing();
    void extendedControlsShown();

private:
    WidgetSeams m_seams;
};

// A store without edits must give back the loaded bytes in both modes. In extended mode this takes
// in the debug, config mode and trigger code bytes too. A new window per pass keeps the mode of
// one from reaching the other.
void TestDlgSerial::unchangedDeviceStoresIdentically()
{
    for (const bool extended : {false, true}) {
        PageWindow window;
        DevicePages &pages = window.pages();
        if (extended)
            pages.setExtendedMode(true);
        DeviceEntry entry = entryWith(baseBlock());
        pages.LoadFromBlock(entry);
        QVERIFY(pages.serial()->StoreToBlock(entry, true));
        COMPARE_BLOCK(entry.block.bytes(), baseBlock());
    }
}

// One-byte codes are shown as two upper-case hex digits, so 0 appears as 00 and 0x0A as 0A. The
// trigger codes are filled in although extended mode is off: the mode governs their display and
// storing, not the load.
void TestDlgSerial::loadsFields()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    QByteArray bytes = patched(baseBlock(), B::packetCharacter.offset, {0x0A});
    bytes = patched(bytes, B::triggerCode.offset, {0x00, 0x7F, 0xFF});
    DeviceEntry entry = entryWith(bytes);
    pages.LoadFromBlock(entry);
    // The expected values from here on that are not patched above come from baseBlock(), so a
    // change there has to be followed here.
    QCOMPARE(ser<QLineEdit>(pages, IDC_SER_TIME)->text(), QStringLiteral("100"));
    QCOMPARE(ser<QLineEdit>(pages, IDC_SER_SIZE)->text(), QStringLiteral("32"));
    QCOMPARE(ser<QLineEdit>(pages, IDC_SER_CHARACTER)->text(), QStringLiteral("0A"));
    QCOMPARE(ser<QLineEdit>(pages, IDC_SER_TRIGGER_CODE_0)->text(), QStringLiteral("00"));
    QCOMPARE(ser<QLineEdit>(pages, IDC_SER_TRIGGER_CODE_1)->text(), QStringLiteral("7F"));
    QCOMPARE(ser<QLineEdit>(pages, IDC_SER_TRIGGER_CODE_2)->text(), QStringLiteral("FF"));
    QCOMPARE(ser<QComboBox>(pages, IDC_SER_BAUD_RATE)->currentText(), QStringLiteral("9600"));
    QCOMPARE(ser<QComboBox>(pages, IDC_SER_DATA_BITS)->currentText(), QStringLiteral("8"));
    QCOMPARE(ser<QComboBox>(pages, IDC_SER_PARITY)->currentText(), QStringLiteral("EVEN"));
    QCOMPARE(ser<QComboBox>(pages, IDC_SER_STOP_BITS)->currentText(), QStringLiteral("1"));
    QCOMPARE(ser<QComboBox>(pages, IDC_SER_FLOW_CONTROL)->currentText(),
             QStringLiteral("CTS / RTS"));
    QCOMPARE(ser<QLineEdit>(pages, IDC_SER_CHARACTER)->maxLength(), 2);
}

// Time and size are read like C literals up to the first character that does not fit; the
// character is read as hex. An empty text gives 0 for all three. Message and icon are compared for
// refused rows, and the accepted rows carry them just to fill the table.
void TestDlgSerial::fields_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored"); // empty: refused
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");

    const QString s1 = message("「時間」（ミリ秒）の指定が無効または範囲外です。");
    const QString s2 = message("「受信データサイズ」 の指定が無効または範囲外です。");
    const QString s3 = message("「受信キャラクター」（16進数）の指定が不正です。");
    const int time = IDC_SER_TIME;
    const int size = IDC_SER_SIZE;
    const int character = IDC_SER_CHARACTER;
    // Held as int because the icon column is int and Qt Test asserts on a type mismatch.
    const int warning = QMessageBox::Warning;
    const int none = QMessageBox::NoIcon;
    auto hex = [](const char *h) { return QByteArray::fromHex(h); };

    QTest::newRow("time 65535") << time << QStringLiteral("65535") << hex("ffff") << s1 << warning;
    QTest::newRow("time 65536") << time << QStringLiteral("65536") << QByteArray() << s1 << warning;
    QTest::newRow("time empty") << time << QString() << hex("0000") << s1 << warning;
    // A leading 0 selects octal, so 010 is 8. In the 08 row the 8 is no octal digit, so reading
    // stops after the 0 and the result is 0.
    QTest::newRow("time 010") << time << QStringLiteral("010") << hex("0008") << s1 << warning;
    QTest::newRow("time 12abc") << time << QStringLiteral("12abc") << hex("000c") << s1 << warning;
    QTest::newRow("time 0x10") << time << QStringLiteral("0x10") << hex("0010") << s1 << warning;
    QTest::newRow("time 08") << time << QStringLiteral("08") << hex("0000") << s1 << warning;
    // 2^32 would become 0 if cut to 32 bits; the refusal shows that the overflow is noticed.
    QTest::newRow("time 2^32") << time << QStringLiteral("4294967296") << QByteArray() << s1
                               << warning;
    // The size takes two bytes in the block but is limited to 255, so an accepted value has a high
    // byte of 0.
    QTest::newRow("size 255") << size << QStringLiteral("255") << hex("00ff") << s2 << warning;
    QTest::newRow("size 256") << size << QStringLiteral("256") << QByteArray() << s2 << warning;
    QTest::newRow("size -1") << size << QStringLiteral("-1") << QByteArray() << s2 << warning;
    QTest::newRow("size empty") << size << QString() << hex("0000") << s2 << warning;
    QTest::newRow("character a") << character << QStringLiteral("a") << hex("0a") << s3 << none;
    QTest::newRow("character empty") << character << QString() << hex("00") << s3 << none;
    QTest::newRow("character ff") << character << QStringLiteral("ff") << hex("ff") << s3 << none;
    // G is not a hex digit, which is the malformed case. A well-formed number that is too large
    // gets another message, see characterOutOfRange(). A blank after the digits, as in the next
    // row, is accepted.
    QTest::newRow("character G1") << character << QStringLiteral("G1") << QByteArray() << s3
                                  << none;
    QTest::newRow("character blank inside")
        << character << QStringLiteral("1 ") << hex("01") << s3 << none;
}

void TestDlgSerial::fields()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    QFETCH(QString, message);
    QFETCH(int, icon);
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    auto *edit = ser<QLineEdit>(pages, id);
    edit->setText(text);
    // Ids other than time and size fall through to the character offset, so a row for a further
    // field needs its own branch.
    const int offset = id == IDC_SER_TIME   ? B::packetTime.offset
                       : id == IDC_SER_SIZE ? B::packetSize.offset
                                            : B::packetCharacter.offset;

    const bool ok = pages.serial()->StoreToBlock(entry, true);
    const QList<Refusal> refusals = takeRefusals();
    if (stored.isEmpty()) {
        QVERIFY(!ok);
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals[0].caption, QStringLiteral("NQ48ConfigTool"));
        QCOMPARE(refusals[0].text, message);
        QCOMPARE(int(refusals[0].icon), icon);
        QVERIFY(hasFocusWithTextSelected(edit));
        // Fields before the refused one stay written (here: unchanged values).
        COMPARE_BLOCK(entry.block.bytes(), baseBlock());
    } else {
        QVERIFY(ok);
        QVERIFY(refusals.isEmpty());
        COMPARE_BLOCK(entry.block.bytes(), patched(baseBlock(), offset, stored));
    }
}

void TestDlgSerial::characterOutOfRange()
{
    // The edit takes two characters, so only a third one put there by other means reaches S4.
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    auto *edit = ser<QLineEdit>(pages, IDC_SER_CHARACTER);
    edit->setText(QStringLiteral("100"));
    // setText() cuts its argument to maxLength(), so the first attempt leaves 10.
    QCOMPARE(edit->text(), QStringLiteral("10"));
    edit->setMaxLength(3);
    // Three digits now fit: 0x100 is 256, one above the largest byte value, so the range message
    // is expected and not the one for malformed hex.
    edit->setText(QStringLiteral("100"));
    QVERIFY(!pages.serial()->StoreToBlock(entry, true));
    const QList<Refusal> refusals = takeRefusals();
    QCOMPARE(refusals.size(), 1);
    QCOMPARE(refusals[0].text,
             message("「受信キャラクター」（16進数）の指定が無効または範囲外です。"));
    QCOMPARE(refusals[0].icon, QMessageBox::NoIcon);
    QVERIFY(hasFocusWithTextSelected(edit));
}

// Size and character are both wrong, yet one message is expected: the store stops at the first
// refusal. The edits are made in a different order from the checks, so it is the page's order that
// counts.
void TestDlgSerial::orderOfChecks()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    ser<QLineEdit>(pages, IDC_SER_SIZE)->setText(QStringLiteral("300"));
    ser<QLineEdit>(pages, IDC_SER_CHARACTER)->setText(QStringLiteral("ZZ"));
    ser<QLineEdit>(pages, IDC_SER_TIME)->setText(QStringLiteral("7"));
    QVERIFY(!pages.serial()->StoreToBlock(entry, true));
    QList<Refusal> refusals = takeRefusals();
    QCOMPARE(refusals.size(), 1);
    QCOMPARE(refusals[0].text, message("「受信データサイズ」 の指定が無効または範囲外です。"));
    // The time passed and stays written; the character was never read.
    COMPARE_BLOCK(entry.block.bytes(), patched(baseBlock(), B::packetTime.offset, {0, 7}));
}

// The second argument of StoreToBlock() decides whether a refusal is reported. With false the
// store still fails, but no box appears and the focus stays on the time edit instead of moving to
// the bad character.
void TestDlgSerial::silentWithoutReportErrors()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    ser<QLineEdit>(pages, IDC_SER_CHARACTER)->setText(QStringLiteral("G1"));
    QWidget *before = ser<QLineEdit>(pages, IDC_SER_TIME);
    before->setFocus();
    QVERIFY(!pages.serial()->StoreToBlock(entry, false));
    QVERIFY(takeRefusals().isEmpty());
    QCOMPARE(QApplication::focusWidget(), before);
}

// The writtenBefore column equals the position of the list in the order baud rate, data bits,
// parity, stop bits, flow control. It tells how many of the five codes have been written when the
// store stops.
void TestDlgSerial::listsWithoutSelection_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("writtenBefore"); // list fields stored before this one

    QTest::newRow("S5") << int(IDC_SER_BAUD_RATE) << message("「ボーレート」の指定が無効です。")
                        << 0;
    QTest::newRow("S6") << int(IDC_SER_DATA_BITS) << message("「データビット」の指定が無効です。")
                        << 1;
    QTest::newRow("S7") << int(IDC_SER_PARITY) << message("「パリティー」の指定が無効です。") << 2;
    QTest::newRow("S8") << int(IDC_SER_STOP_BITS) << message("「ストップビット」の指定が無効です。")
                        << 3;
    QTest::newRow("S9") << int(IDC_SER_FLOW_CONTROL) << message("「フロー制御」の指定が無効です。")
                        << 4;
}

void TestDlgSerial::listsWithoutSelection()
{
    QFETCH(int, id);
    QFETCH(QString, message);
    QFETCH(int, writtenBefore);
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    // Changed choices before the empty list are written, those after it are not.
    const QList<int> lists{IDC_SER_BAUD_RATE, IDC_SER_DATA_BITS, IDC_SER_PARITY, IDC_SER_STOP_BITS,
                           IDC_SER_FLOW_CONTROL};
    // The lists all go to their first entry, then the one under test loses its selection. The
    // order matters, as the loop would otherwise select an entry in it again.
    for (const int list : lists)
        ser<QComboBox>(pages, list)->setCurrentIndex(0);
    ser<QComboBox>(pages, id)->setCurrentIndex(-1);
    QVERIFY(!pages.serial()->StoreToBlock(entry, true));
    const QList<Refusal> refusals = takeRefusals();
    QCOMPARE(refusals.size(), 1);
    QCOMPARE(refusals[0].text, message);
    QCOMPARE(refusals[0].icon, QMessageBox::NoIcon);
    QCOMPARE(QApplication::focusWidget(), pages.serial()->controlWidget(id));

    const QByteArray firstCodes = QByteArray::fromHex("a007000100"); // position 0 of each table
    const QByteArray loaded = baseBlock().mid(B::baudRateCode.offset, 5);
    // The five codes are adjacent in the block, in the order of the lists. For parity,
    // writtenBefore is 2: a0 07 come from the new choices and the last three bytes from the loaded
    // block.
    const QByteArray expected = firstCodes.left(writtenBefore) + loaded.mid(writtenBefore);
    QCOMPARE(entry.block.bytes().mid(B::baudRateCode.offset, 5).toHex(), expected.toHex());
}

// A code missing from its table makes the list show a fallback, and the store writes the code of
// that fallback. In the first row 12 00 09 00 07 is shown as 57600, 8, none, 1, none and comes
// back as fe 08 00 01 00. Codes found in the tables pass through, as the last four do in the
// second row.
void TestDlgSerial::codesOutsideTables_data()
{
    QTest::addColumn<QByteArray>("codes"); // baud, data bits, parity, stop bits, flow control
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QByteArray>("stored");

    QTest::newRow("all outside") << QByteArray::fromHex("1200090007")
                                 << QStringList{QStringLiteral("57600"), QStringLiteral("8"),
                                                QStringLiteral("none"), QStringLiteral("1"),
                                                QStringLiteral("none")}
                                 << QByteArray::fromHex("fe08000100");
    QTest::newRow("baud 0") << QByteArray::fromHex("0007010203")
                            << QStringList{QStringLiteral("57600"), QStringLiteral("7"),
                                           QStringLiteral("ODD"), QStringLiteral("2"),
                                           QStringLiteral("DSR / DTR")}
                            << QByteArray::fromHex("fe07010203");
    QTest::newRow("all inside") << QByteArray::fromHex("a007020201")
                                << QStringList{QStringLiteral("1200"), QStringLiteral("7"),
                                               QStringLiteral("EVEN"), QStringLiteral("2"),
                                               QStringLiteral("XON / XOFF")}
                                << QByteArray::fromHex("a007020201");
}

void TestDlgSerial::codesOutsideTables()
{
    QFETCH(QByteArray, codes);
    QFETCH(QStringList, shown);
    QFETCH(QByteArray, stored);
    PageWindow window;
    DevicePages &pages = window.pages();
    const QByteArray original = patched(baseBlock(), B::baudRateCode.offset, codes);
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    const QList<int> lists{IDC_SER_BAUD_RATE, IDC_SER_DATA_BITS, IDC_SER_PARITY, IDC_SER_STOP_BITS,
                           IDC_SER_FLOW_CONTROL};
    QStringList texts;
    for (const int id : lists)
        texts << ser<QComboBox>(pages, id)->currentText();
    QCOMPARE(texts, shown);
    // Nothing was edited since the load, so a byte that changes here comes from a fallback choice.
    QVERIFY(pages.serial()->StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), patched(original, B::baudRateCode.offset, stored));
}

// An empty message marks an accepted row; the value column is used for those rows and is a filler
// in the others. 100 is valid hex but too large for a byte, while "1 2" is malformed because a
// digit follows the blank.
void TestDlgSerial::triggerCode_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message"); // empty: stored
    QTest::addColumn<int>("value");

    const QString s10 = message("「トリガーコード」（16進数）の指定が不正です。");
    const QString s11 = message("「トリガーコード」（16進数）の指定が無効または範囲外です。");
    for (int i = 0; i < 3; ++i) {
        QTest::addRow("FF in %d", i) << i << QStringLiteral("FF") << QString() << 0xFF;
        // Unlike the character edit, these edits have to let three characters through, or 100
        // would be cut to 10 and stored.
        QTest::addRow("100 in %d", i) << i << QStringLiteral("100") << s11 << 0;
        QTest::addRow("1 2 in %d", i) << i << QStringLiteral("1 2") << s10 << 0;
    }
    QTest::newRow("empty") << 1 << QString() << QString() << 0;
    // Blanks around the digits are skipped and lower case is read like upper case, which gives the
    // byte 3C.
    QTest::newRow("lower case") << 2 << QStringLiteral(" 3c ") << QString() << 0x3C;
}

void TestDlgSerial::triggerCode()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(int, value);
    PageWindow window;
    DevicePages &pages = window.pages();
    pages.setExtendedMode(true);
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    const std::array<int, 3> ids{IDC_SER_TRIGGER_CODE_0, IDC_SER_TRIGGER_CODE_1,
                                 IDC_SER_TRIGGER_CODE_2};
    // Read whatever their enabled state.
    for (const int id : ids) {
        ser<QLineEdit>(pages, id)->setText(QStringLiteral("11"));
        ser<QLineEdit>(pages, id)->setEnabled(false);
    }
    auto *edit = ser<QLineEdit>(pages, ids[index]);
    // Enabled again because a disabled widget cannot take the focus that a refusal gives it.
    edit->setEnabled(true);
    edit->setText(text);

    // Starts from all three codes stored as 11 and is corrected below for the one under test. For
    // 100 at index 1 it ends as 11 followed by the two loaded bytes.
    QByteArray expected = patched(baseBlock(), B::triggerCode.offset, QByteArray(3, 0x11));
    const bool ok = pages.serial()->StoreToBlock(entry, true);
    const QList<Refusal> refusals = takeRefusals();
    if (message.isEmpty()) {
        QVERIFY(ok);
        QVERIFY(refusals.isEmpty());
        expected[B::triggerCode.offset + index] = char(value);
    } else {
        QVERIFY(!ok);
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals[0].text, message);
        QCOMPARE(refusals[0].icon, QMessageBox::NoIcon);
        QVERIFY(hasFocusWithTextSelected(edit));
        // The codes after the refused one keep their loaded bytes.
        for (int i = index; i < 3; ++i)
            expected[B::triggerCode.offset + i] = baseBlock()[B::triggerCode.offset + i];
    }
    COMPARE_BLOCK(entry.block.bytes(), expected);
}

// The byte has the opposite sense to the box: 0 shows a checked box, while 1 and 5 both show it
// unchecked. The store writes 1 for an unchecked box, so a loaded 5 is not kept.
void TestDlgSerial::debugMode_data()
{
    QTest::addColumn<int>("loaded");
    QTest::addColumn<bool>("shownChecked");
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("stored");

    QTest::newRow("0 shows debug on") << 0 << true << true << 0;
    QTest::newRow("1 shows debug off") << 1 << false << false << 1;
    QTest::newRow("5 shows debug off") << 5 << false << false << 1;
    QTest::newRow("switched on") << 1 << false << true << 0;
    QTest::newRow("switched off") << 0 << true << false << 1;
}

void TestDlgSerial::debugMode()
{
    QFETCH(int, loaded);
    QFETCH(bool, shownChecked);
    QFETCH(bool, check);
    QFETCH(int, stored);
    PageWindow window;
    DevicePages &pages = window.pages();
    pages.setExtendedMode(true);
    const QByteArray original = patched(baseBlock(), B::debugOff.offset, {loaded});
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    auto *box = ser<QCheckBox>(pages, IDC_SER_DEBUG_MODE);
    QCOMPARE(box->isChecked(), shownChecked);
    // In the first three rows this repeats the state already shown, so they check a store without
    // a change.
    box->setChecked(check);
    QVERIFY(pages.serial()->StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), patched(original, B::debugOff.offset, {stored}));
}

// Outside extended mode the two boxes and the text ZZ must have no effect: the byte 7 stays, and
// ZZ is not refused. The second half turns the mode on without another load.
void TestDlgSerial::extendedFieldsOnlyInExtendedMode()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    const QByteArray original = patched(baseBlock(), B::debugOff.offset, {7});
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    ser<QCheckBox>(pages, IDC_SER_DEBUG_MODE)->setChecked(true);
    ser<QCheckBox>(pages, IDC_SER_CONFIG_MODE)->setChecked(true);
    ser<QLineEdit>(pages, IDC_SER_TRIGGER_CODE_0)->setText(QStringLiteral("ZZ"));
    QVERIFY(pages.serial()->StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), original);

    // Extended: the same controls are written.
    pages.setExtendedMode(true);
    // Replaces ZZ, which is not valid hex and would now be refused. The two boxes are not set
    // again, so the mode switch has to leave their state alone.
    ser<QLineEdit>(pages, IDC_SER_TRIGGER_CODE_0)->setText(QStringLiteral("1"));
    QVERIFY(pages.serial()->StoreToBlock(entry, true));
    // A checked box means debug on, hence 0 in place of the 7.
    QByteArray expected = patched(original, B::debugOff.offset, {0});
    expected = patched(expected, B::serialConfigMode.offset, {1});
    // One byte is patched; the second and third codes are stored again with their loaded values.
    expected = patched(expected, B::triggerCode.offset, {1});
    COMPARE_BLOCK(entry.block.bytes(), expected);
}

// 99999 and the missing baud rate would each be refused on an enabled page. A disabled page
// returns true and leaves the block as it was.
void TestDlgSerial::disabledPageStoresNothing()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    ser<QLineEdit>(pages, IDC_SER_TIME)->setText(QStringLiteral("99999"));
    ser<QComboBox>(pages, IDC_SER_BAUD_RATE)->setCurrentIndex(-1);
    pages.serial()->EnableControls(false);
    QVERIFY(pages.serial()->StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), baseBlock());
}

void TestDlgSerial::extendedControlsShown()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    const QList<int> ids{IDC_SER_DEBUG_MODE,     IDC_SER_CONFIG_MODE,    IDC_SER_TRIGGER_CODE_LABEL,
                         IDC_SER_TRIGGER_CODE_0, IDC_SER_TRIGGER_CODE_1, IDC_SER_TRIGGER_CODE_2};
    for (const int id : ids)
        QVERIFY(!pages.serial()->controlWidget(id)->isVisible());
    // isEnabled() is false for a child of a disabled widget, so EnableControls() has to work on
    // single controls and not on the page as a whole, or the check in the loop below would fail.
    pages.serial()->EnableControls(false);
    pages.setExtendedMode(true);
    for (const int id : ids) {
        QVERIFY(pages.serial()->controlWidget(id)->isVisible());
        QVERIFY(pages.serial()->controlWidget(id)->isEnabled()); // not touched by EnableControls
    }
}

// Builds main() around the test class. The .moc include has to stay, as the class with Q_OBJECT is
// defined here and its generated code must be compiled with it.
QTEST_MAIN(TestDlgSerial)
#include "tst_dlgserial.moc"
