/*
 * Drives a MAC address edit widget with simulated key, menu and clipboard input and checks its
 * text, selection, caret and clipboard afterwards. Most cases are table rows: each gives a
 * starting state, a list of step strings and the expected end state. One loop feeds the steps to
 * an interpreter, which turns each string into Qt events or a context menu action. Other tests
 * cover reading bytes out of the text, writing bytes into it, the Ctrl flag, the menu and creation
 * by name. The clipboard is shared by the whole process, so it is set again before every test or
 * row.
 */
#include "AddressToString.h"
#include "TestSupport.h"
#include "widgets/builder/ControlFactory.h"
#include "widgets/controls/CMACAddrEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QTest>

using Mac = MacAddress;
// Lets a Mac travel through a QVariant, which the "mac" column and its QFETCH need. The macro has
// to stand at global scope, hence its place before the unnamed namespace.
Q_DECLARE_METATYPE(Mac)

namespace {
// Seventeen characters: digit pairs with separators at indexes 2, 5, 8, 11 and 14. The positions
// in the rows below count on this layout.
const QString kFull = QStringLiteral("AA:BB:CC:DD:EE:FF");
// All twelve digits differ, so a result shows exactly which old digits survived an edit.
const QString kCounting = QStringLiteral("01:23:45:67:89:AB");

// Equal ends mean a bare caret. Otherwise the length is positive, so the caret lands at the end of
// the selection, which is why untouched selections expect the cursor at their end.
void select(CMACAddrEdit &edit, int start, int end)
{
    if (start == end)
        edit.setCursorPosition(start);
    else
        edit.setSelection(start, end - start);
}

// Ctrl goes down and up as key events of its own, because the edit tracks those events and not the
// modifier on the letter key. Without the release the flag would stay set for the following steps.
void ctrlChord(CMACAddrEdit &edit, Qt::Key key)
{
    QTest::keyPress(&edit, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyClick(&edit, key, Qt::ControlModifier);
    QTest::keyRelease(&edit, Qt::Key_Control);
}

// Looks the action up by object name in a freshly built menu, which the caller of
// createContextMenu owns. If the name is missing, QVERIFY2 records the failure and leaves this
// helper only.
void triggerMenuAction(CMACAddrEdit &edit, const QString &name)
{
    std::unique_ptr<QMenu> menu(edit.createContextMenu());
    QAction *action = menu->findChild<QAction *>(name);
    QVERIFY2(action, qPrintable(name));
    action->trigger();
}

// One step of a key sequence: "t:<text>" types the text key by key, "u:<text>" sends it
// as one event without a key code (as some input paths do), others name a key or chord.
void runStep(CMACAddrEdit &edit, const QString &step)
{
    if (step.startsWith(QLatin1String("t:"))) {
        QTest::keyClicks(&edit, step.mid(2));
    } else if (step.startsWith(QLatin1String("u:"))) {
        // One event carries the whole text, so "u:1z" tests that the characters are judged one by
        // one: 1 is written, z is dropped. sendEvent delivers synchronously and takes no
        // ownership, so the event can live on the stack.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, step.mid(2));
        QApplication::sendEvent(&edit, &press);
    } else if (step.startsWith(QLatin1String("menu:"))) {
        triggerMenuAction(edit, step.mid(5));
    } else if (step == QLatin1String("bs")) {
        QTest::keyClick(&edit, Qt::Key_Backspace);
    } else if (step == QLatin1String("del")) {
        QTest::keyClick(&edit, Qt::Key_Delete);
    } else if (step == QLatin1String("shift+del")) {
        QTest::keyClick(&edit, Qt::Key_Delete, Qt::ShiftModifier);
    } else if (step == QLatin1String("ins")) {
        QTest::keyClick(&edit, Qt::Key_Insert);
    } else if (step == QLatin1String("shift+ins")) {
        QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (step == QLatin1String("ctrl+x")) {
        ctrlChord(edit, Qt::Key_X);
    } else if (step == QLatin1String("ctrl+c")) {
        ctrlChord(edit, Qt::Key_C);
    } else if (step == QLatin1String("ctrl+v")) {
        ctrlChord(edit, Qt::Key_V);
    } else if (step == QLatin1String("ctrl+z")) {
        ctrlChord(edit, Qt::Key_Z);
    } else if (step == QLatin1String("ctrl+bs")) {
        ctrlChord(edit, Qt::Key_Backspace);
    } else if (step == QLatin1String("v-with-modifier-only")) {
        // The chord without the Ctrl key events: the flag is not set.
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    } else if (step == QLatin1String("ctrl-down")) {
        QTest::keyPress(&edit, Qt::Key_Control, Qt::ControlModifier);
    } else if (step == QLatin1String("ctrl-up")) {
        QTest::keyRelease(&edit, Qt::Key_Control);
    } else if (step == QLatin1String("left")) {
        QTest::keyClick(&edit, Qt::Key_Left);
    } else if (step == QLatin1String("shift+end")) {
        QTest::keyClick(&edit, Qt::Key_End, Qt::ShiftModifier);
    } else {
        // A misspelt step fails the row instead of being skipped, which could otherwise let a
        // "does nothing" row pass.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}
} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name plus
// _data, so both names must change together.
class TestMacAddrEdit : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void editing_data();
    void editing();
    void readOut_data();
    void readOut();
    void formatsSixBytes();
    void controlFlagFollowsTheCtrlKeyEvents();
    void contextMenuKeepsUndoOff();
    void registeredForTemplates();
};

// Qt Test calls this before each test function and again before each data row, so no row sees the
// clipboard left by the one before it.
void TestMacAddrEdit::init()
{
    TestSupport::clearSettings();
    QApplication::clipboard()->setText(QStringLiteral("clip"));
}

void TestMacAddrEdit::editing_data()
{
    // Rows stream their values in this column order, and each type must match the QFETCH of the
    // same name in editing(). Equal expectedStart and expectedEnd stand for a caret without a
    // selection.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selEnd");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<int>("expectedEnd");
    QTest::addColumn<int>("expectedCursor");
    QTest::addColumn<QString>("expectedClipboard");

    const QString clip = QStringLiteral("clip");
    const QString empty;
    // Turns literals into the QStringList type that the "steps" column requires.
    auto steps = [](std::initializer_list<const char *> list) {
        QStringList result;
        for (const char *s : list)
            result.append(QString::fromLatin1(s));
        return result;
    };

    // Typing.
    QTest::newRow("type twelve digits, separators written")
        << empty << 0 << 0 << clip << steps({"t:aabbccddeeff"}) << kFull << 17 << 17 << 17 << clip;
    QTest::newRow("type over from the start")
        << kFull << 0 << 0 << clip << steps({"t:12"}) << QStringLiteral("12:BB:CC:DD:EE:FF") << 2
        << 2 << 2 << clip;
    // The caret stands on the separator at index 2. The digit skips it, overwrites the B at index
    // 3 and leaves the caret at 4.
    QTest::newRow("digit at a separator writes both")
        << kFull << 2 << 2 << clip << steps({"t:3"}) << QStringLiteral("AA:3B:CC:DD:EE:FF") << 4
        << 4 << 4 << clip;
    QTest::newRow("g dropped") << kFull << 0 << 0 << clip << steps({"t:g"}) << kFull << 0 << 0 << 0
                               << clip;
    // Typing takes no other separator than the colon, even with the caret on one, although a
    // pasted text may use dashes.
    QTest::newRow("minus dropped")
        << kFull << 2 << 2 << clip << steps({"t:-"}) << kFull << 2 << 2 << 2 << clip;
    QTest::newRow("blank dropped")
        << kFull << 2 << 2 << clip << steps({"t: "}) << kFull << 2 << 2 << 2 << clip;
    QTest::newRow("colon at separator steps over")
        << kFull << 2 << 2 << clip << steps({"t::"}) << kFull << 3 << 3 << 3 << clip;
    QTest::newRow("colon at digit dropped")
        << kFull << 0 << 0 << clip << steps({"t::"}) << kFull << 0 << 0 << 0 << clip;
    QTest::newRow("hash at digit dropped")
        << kFull << 0 << 0 << clip << steps({"t:#"}) << kFull << 0 << 0 << 0 << clip;
    QTest::newRow("colon appended after two digits")
        << QStringLiteral("AA") << 2 << 2 << clip << steps({"t::"}) << QStringLiteral("AA:") << 3
        << 3 << 3 << clip;
    QTest::newRow("digits after the mask dropped")
        << kFull << 17 << 17 << clip << steps({"t:1"}) << kFull << 17 << 17 << 17 << clip;
    // The selection 3..8 collapses to its start and just index 3 is replaced. The other selected
    // characters stay, since typing overwrites and never shortens.
    QTest::newRow("digit over a selection overwrites one")
        << kFull << 3 << 8 << clip << steps({"t:1"}) << QStringLiteral("AA:1B:CC:DD:EE:FF") << 4
        << 4 << 4 << clip;
    QTest::newRow("text without a key code is typed too")
        << kFull << 0 << 0 << clip << steps({"u:1z"}) << QStringLiteral("1A:BB:CC:DD:EE:FF") << 1
        << 1 << 1 << clip;

    // Backspace.
    QTest::newRow("backspace after separator moves only")
        << kFull << 3 << 3 << clip << steps({"bs"}) << kFull << 2 << 2 << 2 << clip;
    // Inside the text a digit becomes 0 instead of being removed, so the pairs behind it keep
    // their positions. At the very end the next row really drops the character.
    QTest::newRow("backspace inside zeroes")
        << kFull << 2 << 2 << clip << steps({"bs"}) << QStringLiteral("A0:BB:CC:DD:EE:FF") << 1 << 1
        << 1 << clip;
    QTest::newRow("backspace at the end shortens")
        << kFull << 17 << 17 << clip << steps({"bs"}) << QStringLiteral("AA:BB:CC:DD:EE:F") << 16
        << 16 << 16 << clip;
    QTest::newRow("backspace over a selection reaching the end removes it")
        << kFull << 12 << 17 << clip << steps({"bs"}) << QStringLiteral("AA:BB:CC:DD:") << 12 << 12
        << 12 << clip;
    // Indexes 1, 3, 4 and 6 become 0, while the separators at 2 and 5 stay. Backspace then
    // collapses to a caret at 1, whereas delete on the same range keeps 1..7 selected.
    QTest::newRow("backspace over an inner selection zeroes it")
        << kFull << 1 << 7 << clip << steps({"bs"}) << QStringLiteral("A0:00:0C:DD:EE:FF") << 1 << 1
        << 1 << clip;
    QTest::newRow("backspace at 0 does nothing")
        << kFull << 0 << 0 << clip << steps({"bs"}) << kFull << 0 << 0 << 0 << clip;
    QTest::newRow("ctrl+backspace dropped")
        << kFull << 17 << 17 << clip << steps({"ctrl+bs"}) << kFull << 17 << 17 << 17 << clip;

    // Delete, cut, clear.
    QTest::newRow("delete with a caret does nothing")
        << kFull << 4 << 4 << clip << steps({"del"}) << kFull << 4 << 4 << 4 << clip;
    QTest::newRow("delete inner selection zeroes, keeps separators")
        << kFull << 1 << 7 << clip << steps({"del"}) << QStringLiteral("A0:00:0C:DD:EE:FF") << 1
        << 7 << 7 << clip;
    QTest::newRow("delete selection to the end removes it")
        << kFull << 14 << 17 << clip << steps({"del"}) << QStringLiteral("AA:BB:CC:DD:EE") << 14
        << 14 << 14 << clip;
    QTest::newRow("shift+delete is delete")
        << kFull << 1 << 7 << clip << steps({"shift+del"}) << QStringLiteral("A0:00:0C:DD:EE:FF")
        << 1 << 7 << 7 << clip;
    // The clipboard must still hold "clip": cutting clears the selection like delete and copies
    // nothing.
    QTest::newRow("ctrl+x zeroes, clipboard untouched")
        << kFull << 1 << 7 << clip << steps({"ctrl+x"}) << QStringLiteral("A0:00:0C:DD:EE:FF") << 1
        << 7 << 7 << clip;
    QTest::newRow("menu cut zeroes, clipboard untouched")
        << kFull << 1 << 7 << clip << steps({"menu:edit-cut"})
        << QStringLiteral("A0:00:0C:DD:EE:FF") << 1 << 7 << 7 << clip;
    QTest::newRow("menu delete zeroes")
        << kFull << 1 << 7 << clip << steps({"menu:edit-delete"})
        << QStringLiteral("A0:00:0C:DD:EE:FF") << 1 << 7 << 7 << clip;
    // Separators come from the position, not from the old text, so the dash at index 2 is
    // rewritten as a colon.
    QTest::newRow("clear restores a broken separator")
        << QStringLiteral("AA-BB:CC:DD:EE:FF") << 0 << 5 << clip << steps({"del"})
        << QStringLiteral("00:00:CC:DD:EE:FF") << 0 << 5 << 5 << clip;

    // Copy, insert, undo.
    QTest::newRow("ctrl+c copies the selection") << kFull << 3 << 8 << clip << steps({"ctrl+c"})
                                                 << kFull << 3 << 8 << 8 << QStringLiteral("BB:CC");
    // The digit typed afterwards shows that overwriting is still on: B at index 3 is replaced and
    // the length stays 17.
    QTest::newRow("insert dropped") << kFull << 3 << 3 << clip << steps({"ins", "t:1"})
                                    << QStringLiteral("AA:1B:CC:DD:EE:FF") << 4 << 4 << 4 << clip;
    QTest::newRow("shift+insert does not paste")
        << kFull << 0 << 17 << QStringLiteral("11:22:33:44:55:66") << steps({"shift+ins"}) << kFull
        << 0 << 17 << 17 << QStringLiteral("11:22:33:44:55:66");
    QTest::newRow("ctrl+z does not undo")
        << kFull << 0 << 0 << clip << steps({"t:1", "ctrl+z"})
        << QStringLiteral("1A:BB:CC:DD:EE:FF") << 1 << 1 << 1 << clip;
    QTest::newRow("navigation keeps default handling")
        << kFull << 5 << 5 << clip << steps({"left", "shift+end"}) << kFull << 4 << 17 << 17
        << clip;

    // Paste.
    const QString dashed = QStringLiteral("aa-bb-cc-dd-ee-ff");
    QTest::newRow("paste dashed over all")
        << QStringLiteral("00:00:00:00:00:00") << 0 << 17 << dashed << steps({"ctrl+v"}) << kFull
        << 0 << 17 << 17 << dashed;
    // Clipboard character i goes to position start + i, and a character that meets a separator
    // position is lost. Here the B at 2, C at 5, E at 8 and F at 11 vanish, and the twelve
    // characters end before index 12, so 89:AB remains.
    QTest::newRow("paste without separators maps one to one")
        << kCounting << 0 << 17 << QStringLiteral("AABBCCDDEEFF") << steps({"ctrl+v"})
        << QStringLiteral("AA:BC:DD:EF:89:AB") << 0 << 17 << 17 << QStringLiteral("AABBCCDDEEFF");
    QTest::newRow("paste non-hex writes 0")
        << kFull << 0 << 2 << QStringLiteral("1Z") << steps({"ctrl+v"})
        << QStringLiteral("10:BB:CC:DD:EE:FF") << 0 << 2 << 2 << QStringLiteral("1Z");
    // Five positions are selected, so 12345 is used and the 3 falls on the separator at index 5.
    // The remaining characters are ignored.
    QTest::newRow("paste over a selection keeps the length")
        << kFull << 3 << 8 << QStringLiteral("1234567890") << steps({"ctrl+v"})
        << QStringLiteral("AA:12:45:DD:EE:FF") << 3 << 8 << 8 << QStringLiteral("1234567890");
    // All 17 characters are written, yet the selection ends at 16, one before the limit.
    QTest::newRow("paste into empty selects start..limit-1")
        << empty << 0 << 0 << QStringLiteral("0a:1b:2c:3d:4e:5f") << steps({"ctrl+v"})
        << QStringLiteral("0A:1B:2C:3D:4E:5F") << 0 << 16 << 16
        << QStringLiteral("0a:1b:2c:3d:4e:5f");
    QTest::newRow("short paste into empty selects what is there")
        << empty << 0 << 0 << QStringLiteral("12") << steps({"ctrl+v"}) << QStringLiteral("12") << 0
        << 2 << 2 << QStringLiteral("12");
    // Twelve positions are free from index 5 to 16, so ":cc:dd:ee:ff" fits and ":11" is dropped.
    // The selection again ends at 16.
    QTest::newRow("paste appends up to the mask")
        << QStringLiteral("AA:BB") << 5 << 5 << QStringLiteral(":cc:dd:ee:ff:11")
        << steps({"ctrl+v"}) << kFull << 5 << 16 << 16 << QStringLiteral(":cc:dd:ee:ff:11");
    // Nothing can be added, so the limit equals the start and start..limit-1 becomes 5..4: a
    // backward selection with the caret at 4. At position 0 the same rule would end at -1, and the
    // next row expects everything to be selected.
    QTest::newRow("paste into a full field selects the character before the caret")
        << kFull << 5 << 5 << QStringLiteral("11") << steps({"ctrl+v"}) << kFull << 4 << 5 << 4
        << QStringLiteral("11");
    QTest::newRow("paste into a full field at 0 selects all")
        << kFull << 0 << 0 << QStringLiteral("11") << steps({"ctrl+v"}) << kFull << 0 << 17 << 17
        << QStringLiteral("11");
    // The zero sits in the middle of the string. The edit must stop there, while the clipboard
    // keeps the full text, which the row also checks.
    const QString withZero = QStringLiteral("12") + QChar(u'\0') + QStringLiteral("3456");
    QTest::newRow("paste stops at a terminating zero")
        << kFull << 0 << 17 << withZero << steps({"ctrl+v"}) << QStringLiteral("12:BB:CC:DD:EE:FF")
        << 0 << 17 << 17 << withZero;
    QTest::newRow("menu paste") << kFull << 0 << 17 << dashed << steps({"menu:edit-paste"}) << kFull
                                << 0 << 17 << 17 << dashed;
    QTest::newRow("menu paste over the mask")
        << kCounting << 0 << 5 << QStringLiteral("ffff") << steps({"menu:edit-paste"})
        << QStringLiteral("FF:F3:45:67:89:AB") << 0 << 5 << 5 << QStringLiteral("ffff");
    QTest::newRow("ctrl+v without the Ctrl key event does nothing")
        << kFull << 0 << 17 << dashed << steps({"v-with-modifier-only"}) << kFull << 0 << 17 << 17
        << dashed;
    // The text has 20 characters and the caret is at 18, past the mask. Nothing is written, and
    // 18..17 gives a backward selection.
    QTest::newRow("text longer than the mask: paste counts it full")
        << kFull + QStringLiteral(":00") << 18 << 18 << QStringLiteral("11") << steps({"ctrl+v"})
        << kFull + QStringLiteral(":00") << 17 << 18 << 17 << QStringLiteral("11");
}

// Plays one row on a new edit, so neither the Ctrl flag nor the text carries over. The text is set
// before the selection, because the positions refer to it.
void TestMacAddrEdit::editing()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selEnd);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, steps);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedStart);
    QFETCH(int, expectedEnd);
    QFETCH(int, expectedCursor);
    QFETCH(QString, expectedClipboard);

    CMACAddrEdit edit;
    edit.setText(text);
    select(edit, selStart, selEnd);
    QApplication::clipboard()->setText(clipboard);

    for (const QString &step : steps)
        runStep(edit, step);

    QCOMPARE(edit.text(), expectedText);
    // Without a selection QLineEdit reports -1 for both ends, so the caret position stands in for
    // them.
    const int start = edit.hasSelectedText() ? int(edit.selectionStart()) : edit.cursorPosition();
    const int end = edit.hasSelectedText() ? int(edit.selectionEnd()) : edit.cursorPosition();
    QCOMPARE(start, expectedStart);
    QCOMPARE(end, expectedEnd);
    // Compared separately because the two ends don't tell the direction: a selection 4..5 may have
    // its caret at either end.
    QCOMPARE(edit.cursorPosition(), expectedCursor);
    QCOMPARE(QApplication::clipboard()->text(), expectedClipboard);
}

// Digits are read by fixed position, and whatever is missing or not hexadecimal counts as 0.
void TestMacAddrEdit::readOut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Mac>("mac");
    QTest::newRow("full") << QStringLiteral("0A:1B:2C:3D:4E:5F")
                          << Mac{{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};
    QTest::newRow("lower case") << QStringLiteral("0a:1b:2c:3d:4e:5f")
                                << Mac{{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F}};
    QTest::newRow("shortened 12:34") << QStringLiteral("12:34") << Mac{{0x12, 0x34, 0, 0, 0, 0}};
    QTest::newRow("shortened 12:34:56")
        << QStringLiteral("12:34:56") << Mac{{0x12, 0x34, 0x56, 0, 0, 0}};
    // The lone 3 is the high digit of its byte, so the result is 0x30 and not 0x03.
    QTest::newRow("half a pair") << QStringLiteral("12:3") << Mac{{0x12, 0x30, 0, 0, 0, 0}};
    QTest::newRow("empty") << QString() << Mac{};
    // Just the bad digit turns into 0, its partner keeps its value: 1G gives 0x10 and Z2 gives
    // 0x02.
    QTest::newRow("non-hex digit is 0")
        << QStringLiteral("1G:Z2:33:44:55:66") << Mac{{0x10, 0x02, 0x33, 0x44, 0x55, 0x66}};
    QTest::newRow("separators not checked")
        << QStringLiteral("11-22-33-44-55-66") << Mac{{0x11, 0x22, 0x33, 0x44, 0x55, 0x66}};
    QTest::newRow("longer text ignored past the mask")
        << QStringLiteral("FF:FF:FF:FF:FF:FE:77") << Mac{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}};
    // The full-width digits take one QChar each, so the later pairs keep their positions. They are
    // digits in Unicode but not hexadecimal ASCII, so the first byte is 0.
    QTest::newRow("non-ASCII") << QStringLiteral("１２:34:56:78:9A:BC")
                               << Mac{{0, 0x34, 0x56, 0x78, 0x9A, 0xBC}};
}

void TestMacAddrEdit::readOut()
{
    QFETCH(QString, text);
    QFETCH(Mac, mac);
    CMACAddrEdit edit;
    edit.setText(text);
    QCOMPARE(edit.GetMacAddress(), mac);
}

// Covers the way from bytes to text: two upper-case digits per byte, with leading zeros kept, so
// 0x00 gives "00".
void TestMacAddrEdit::formatsSixBytes()
{
    QCOMPARE(CMACAddrEdit::formatMacAddress({{0x00, 0x11, 0x22, 0xAB, 0xCD, 0xEF}}),
             QStringLiteral("00:11:22:AB:CD:EF"));
    CMACAddrEdit edit;
    edit.setMacAddress({{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}});
    QCOMPARE(edit.text(), QStringLiteral("FF:FF:FF:FF:FF:FE"));
}

void TestMacAddrEdit::controlFlagFollowsTheCtrlKeyEvents()
{
    CMACAddrEdit edit;
    edit.setText(QStringLiteral("00:00:00:00:00:00"));
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("11:22:33:44:55:66"));

    // Ctrl released while another window had the focus: the flag stays, and a plain V
    // pastes (the V itself is no digit and is dropped).
    QTest::keyPress(&edit, Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(edit.isControlKeyDown());
    QTest::keyClick(&edit, Qt::Key_V);
    QCOMPARE(edit.text(), QStringLiteral("11:22:33:44:55:66"));

    // A plain C both copies and types the digit.
    edit.setSelection(0, 2);
    // Emptied first, so that the "11" found below can only come from the plain C.
    QApplication::clipboard()->clear();
    QTest::keyClick(&edit, Qt::Key_C);
    // Copying has to happen before typing. The selected "11" reaches the clipboard, then C
    // overwrites index 0 and gives "C1".
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("11"));
    QCOMPARE(edit.text(), QStringLiteral("C1:22:33:44:55:66"));

    QTest::keyRelease(&edit, Qt::Key_Control);
    QVERIFY(!edit.isControlKeyDown());
    // Selection and clipboard are ready for a paste again, so unchanged text shows that the
    // release has turned the plain V back into a dropped character.
    edit.selectAll();
    QApplication::clipboard()->setText(QStringLiteral("77"));
    QTest::keyClick(&edit, Qt::Key_V);
    QCOMPARE(edit.text(), QStringLiteral("C1:22:33:44:55:66"));
}

// The four names checked first include those used by the "menu:" steps. Undo must be present but
// disabled, matching the ctrl+z row.
void TestMacAddrEdit::contextMenuKeepsUndoOff()
{
    CMACAddrEdit edit;
    edit.setText(kFull);
    std::unique_ptr<QMenu> menu(edit.createContextMenu());
    for (const char *name : {"edit-cut", "edit-copy", "edit-paste", "edit-delete"})
        QVERIFY2(menu->findChild<QAction *>(QLatin1String(name)), name);
    QAction *undo = menu->findChild<QAction *>(QStringLiteral("edit-undo"));
    QVERIFY(undo);
    QVERIFY(!undo->isEnabled());
}

// Creates the edit from its class name. The new widget is a child of the local parent, which
// deletes it at the end of the scope, so the test must not delete it.
void TestMacAddrEdit::registeredForTemplates()
{
    QWidget parent;
    QVERIFY(ControlFactory::isRegistered(QStringLiteral("CMACAddrEdit")));
    QWidget *created = ControlFactory::create(QStringLiteral("CMACAddrEdit"), &parent);
    // Also fails on a null result, so the parent check below never dereferences one.
    QVERIFY(qobject_cast<CMACAddrEdit *>(created));
    QCOMPARE(created->parent(), &parent);
}

// Supplies main() with a QApplication, which widgets and the clipboard need. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMacAddrEdit)
#include "tst_macaddredit.moc"
