/*
 * Checks how the option page moves values between its controls and a device block, and how it
 * refuses bad input. A typical test loads a block into a PageWindow, changes controls, calls
 * StoreToBlock() and compares the bytes with a patched copy of that block, so a stray write
 * elsewhere shows up too. Message boxes are scripted in init(), and takeRefusals() is read after
 * the store to see what was reported. Some tests store through DevicePages instead of the option
 * page alone, which brings the network and serial fields into the comparison.
 */
#include "PageFixture.h"
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "pages/DevicePages.h"
#include "pages/DlgNetwork.h"
#include "pages/DlgOption.h"
#include "pages/DlgSerial.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/controls/PasswordEdit.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/res/NetworkPageTemplate.h"
#include "widgets/res/OptionPageTemplate.h"
#include "widgets/res/SerialPageTemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using B = DeviceInfoBlock;
using PageFixture::baseBlock;
using PageFixture::entryWith;
using PageFixture::patched;

namespace {
const QString O1 = QStringLiteral(
    "[オプション設定]－「検索パスワード」の一文字目をスペースとすることはできません。\n（スペースの"
    "みであれば問題ありません）");
const QString O2 = QStringLiteral(
    "[オプション設定]－「接続時パスワード」の一文字目をスペースとすることはできません。\n（スペース"
    "のみであれば問題ありません）");
const QString O3 =
    QStringLiteral("[オプション設定]－「切断までの時間」（秒）の指定が無効または範囲外です。");
const QString O4 =
    QStringLiteral("[オプション設定]－「keep-alive 送信間隔」（秒）の指定が無効または範囲外です。");

template <class T> T *opt(DevicePages &pages, int id)
{
    return DialogBuilder::find<T>(pages.option(), id);
}
} // namespace

// Qt Test feeds the rows of a slot ending in _data to the slot of the same name without that
// suffix. Each test builds its own PageWindow.
class TestDlgOption : public QObject
{
    Q_OBJECT
private slots:
    // Called before each test function and, in data-driven tests, before each row. The boxes are
    // scripted before a page exists, so a refusal is recorded for takeRefusals().
    void init()
    {
        TestSupport::clearSettings();
        m_seams.scriptMessageBoxes();
    }
    // Runs after a failed test as well, so a failing row does not leave its scripted boxes to the
    // next one.
    void cleanup() { m_seams.reset(); }

    void initialState();
    void searchPassword_data();
    void searchPassword();
    void passwordTakesEightCharacters();
    void passwordNulBytesBecomeSpaces();
    void leadingSpaceLoadedIsRefused();
    void timers_data();
    void timers();
    void orderOfChecks();
    void connectPasswordNotWrittenOutsideExtendedMode();
    void connectPassword_data();
    void connectPassword();
    void connectPasswordStoredFromHiddenTab();
    void showCharacters();
    void disabledPageStoresNothing();
    void allPagesRoundTrip_data();
    void allPagesRoundTrip();
    void everyFieldEditedLeavesOtherBytes();

private:
    WidgetSeams m_seams;
};

void TestDlgOption::initialState()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    auto *search = opt<PasswordEdit>(pages, IDC_OPT_SEARCH_PASSWORD);
    QVERIFY(!search->showsCharacters());
    QCOMPARE(search->maxLength(), 8);
    QCOMPARE(opt<PasswordEdit>(pages, IDC_OPT_CONNECT_PASSWORD)->maxLength(), 8);
    QCOMPARE(opt<CStaticEx>(pages, IDC_OPT_DISCONNECT_HINT)->textColor(), QColor(167, 0, 47));
    QCOMPARE(opt<CStaticEx>(pages, IDC_OPT_KEEPALIVE_EXPLANATION)->textColor(),
             QColor(0, 160, 255));
    QCOMPARE(
        opt<CStaticEx>(pages, IDC_OPT_KEEPALIVE_EXPLANATION)->text(),
        QStringLiteral("指定の時間データ転送がなければ \"keep -alive\"パケットが送信されます。"));
    for (const int id :
         {IDC_OPT_CONNECT_PASSWORD_GROUP, IDC_OPT_CONNECT_PASSWORD_ENABLED,
          IDC_OPT_CONNECT_PASSWORD_LABEL, IDC_OPT_CONNECT_PASSWORD, IDC_OPT_SHOW_CONNECT_PASSWORD})
        QVERIFY(!pages.option()->controlWidget(id)->isVisible());
    // isVisible() is also false when a parent is hidden, so the loop above would pass on a page
    // that is not shown. The check after the mode switch rules that out.
    pages.setExtendedMode(true);
    QVERIFY(pages.option()->controlWidget(IDC_OPT_CONNECT_PASSWORD)->isVisible());
}

// An accepted password is stored as eight bytes padded with spaces: "a b" is followed by five of
// them. That leaves an empty array free to mean a refusal.
void TestDlgOption::searchPassword_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored"); // empty: refused with O1

    QTest::newRow("leading space") << QStringLiteral(" abc") << QByteArray();
    QTest::newRow("letters then spaces") << QStringLiteral("abc   ") << QByteArray("abc     ");
    QTest::newRow("spaces only") << QStringLiteral("        ") << QByteArray("        ");
    QTest::newRow("one space") << QStringLiteral(" ") << QByteArray("        ");
    QTest::newRow("empty") << QString() << QByteArray("        ");
    QTest::newRow("eight letters") << QStringLiteral("abcdefgh") << QByteArray("abcdefgh");
    QTest::newRow("inner space") << QStringLiteral("a b") << QByteArray("a b     ");
}

void TestDlgOption::searchPassword()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    auto *edit = opt<QLineEdit>(pages, IDC_OPT_SEARCH_PASSWORD);
    edit->setText(text);
    // Stores the option page alone, so the network and serial pages can neither refuse nor change
    // a byte here.
    const bool ok = pages.option()->StoreToBlock(entry, true);
    const QList<Refusal> refusals = takeRefusals();
    if (stored.isEmpty()) {
        QVERIFY(!ok);
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals[0].caption, QStringLiteral("NQ48ConfigTool"));
        QCOMPARE(refusals[0].text, O1);
        QCOMPARE(refusals[0].icon, QMessageBox::Warning);
        QVERIFY(hasFocusWithTextSelected(edit));
        COMPARE_BLOCK(entry.block.bytes(), baseBlock());
    } else {
        QVERIFY(ok);
        QVERIFY(refusals.isEmpty());
        COMPARE_BLOCK(entry.block.bytes(), patched(baseBlock(), B::searchPassword.offset, stored));
    }
}

// Goes through key events, the path a user's typing takes: the ninth letter is dropped by the
// length limit of eight, and é is dropped while the a before it stays.
void TestDlgOption::passwordTakesEightCharacters()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    auto *edit = opt<QLineEdit>(pages, IDC_OPT_SEARCH_PASSWORD);
    edit->clear();
    QTest::keyClicks(edit, QStringLiteral("abcdefghi"));
    QCOMPARE(edit->text(), QStringLiteral("abcdefgh"));
    // Characters the device cannot compare as single bytes are not taken.
    edit->clear();
    for (const QChar c : QStringLiteral("aé")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
    QCOMPARE(edit->text(), QStringLiteral("a"));
}

void TestDlgOption::passwordNulBytesBecomeSpaces()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    pages.setExtendedMode(true);
    // The length is given because QByteArray would otherwise stop at the first NUL, leaving two
    // bytes instead of eight.
    const QByteArray original =
        patched(baseBlock(), B::searchPassword.offset, QByteArray("ab\0\0\0\0\0\0", 8));
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    QCOMPARE(opt<QLineEdit>(pages, IDC_OPT_SEARCH_PASSWORD)->text(), QStringLiteral("ab"));
    COMPARE_BLOCK(entry.block.bytes(), original);
    const QByteArray normalised = patched(original, B::searchPassword.offset, "ab      ");
    // The whole set of pages is stored in extended mode, so this also shows that no other field
    // changes on the way: six NULs become spaces and that is the entire difference.
    QVERIFY(pages.StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), normalised);
}

// The rule applies to what the edit holds at the store, whether or not the user typed it. Loading
// drops the trailing padding but keeps the leading space, so the refusal comes without an edit.
void TestDlgOption::leadingSpaceLoadedIsRefused()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(patched(baseBlock(), B::searchPassword.offset, " ab     "));
    pages.LoadFromBlock(entry);
    QCOMPARE(opt<QLineEdit>(pages, IDC_OPT_SEARCH_PASSWORD)->text(), QStringLiteral(" ab"));
    QVERIFY(!pages.option()->StoreToBlock(entry, true));
    QCOMPARE(takeRefusals().size(), 1);
    opt<QLineEdit>(pages, IDC_OPT_SEARCH_PASSWORD)->setText(QStringLiteral("ab"));
    QVERIFY(pages.option()->StoreToBlock(entry, true));
}

// Numbers are read like C literals, up to the first character that does not fit: 010 is octal and
// gives 8, 30s gives 30 (001e), an empty text gives 0. The result must lie within 0 to 65535 and
// is stored high byte first. The message is compared for refused rows.
void TestDlgOption::timers_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored"); // empty: refused
    QTest::addColumn<QString>("message");

    // Held as int because Qt Test asserts when a streamed value's type differs from that of its
    // column.
    const int disconnect = IDC_OPT_DISCONNECT_TIME;
    const int keepAlive = IDC_OPT_KEEPALIVE_INTERVAL;
    auto hex = [](const char *h) { return QByteArray::fromHex(h); };
    QTest::newRow("disconnect 0") << disconnect << QStringLiteral("0") << hex("0000") << O3;
    QTest::newRow("disconnect 010") << disconnect << QStringLiteral("010") << hex("0008") << O3;
    QTest::newRow("disconnect 65535") << disconnect << QStringLiteral("65535") << hex("ffff") << O3;
    // 65536 needs a seventeenth bit, so it is refused instead of being cut down to 0.
    QTest::newRow("disconnect 65536")
        << disconnect << QStringLiteral("65536") << QByteArray() << O3;
    QTest::newRow("keep-alive empty") << keepAlive << QString() << hex("0000") << O4;
    QTest::newRow("keep-alive 30s") << keepAlive << QStringLiteral("30s") << hex("001e") << O4;
    QTest::newRow("keep-alive 65536") << keepAlive << QStringLiteral("65536") << QByteArray() << O4;
    QTest::newRow("keep-alive -1") << keepAlive << QStringLiteral("-1") << QByteArray() << O4;
}

void TestDlgOption::timers()
{
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    QFETCH(QString, message);
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    auto *edit = opt<QLineEdit>(pages, id);
    edit->setText(text);
    // Two ids are expected here; a row for another field would be checked at the keep-alive
    // offset, so extend this choice along with the rows.
    const int offset =
        id == IDC_OPT_DISCONNECT_TIME ? B::disconnectTime.offset : B::keepAliveInterval.offset;
    const bool ok = pages.option()->StoreToBlock(entry, true);
    const QList<Refusal> refusals = takeRefusals();
    if (stored.isEmpty()) {
        QVERIFY(!ok);
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals[0].text, message);
        QCOMPARE(refusals[0].icon, QMessageBox::Warning);
        QVERIFY(hasFocusWithTextSelected(edit));
        COMPARE_BLOCK(entry.block.bytes(), baseBlock());
    } else {
        QVERIFY(ok);
        COMPARE_BLOCK(entry.block.bytes(), patched(baseBlock(), offset, stored));
    }
}

// Two fields are wrong at once: 70000 is above 65535 and " x" starts with a space. The password
// message must come, which fixes the password check ahead of the disconnect time.
void TestDlgOption::orderOfChecks()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    opt<QLineEdit>(pages, IDC_OPT_DISCONNECT_TIME)->setText(QStringLiteral("70000"));
    opt<QLineEdit>(pages, IDC_OPT_SEARCH_PASSWORD)->setText(QStringLiteral(" x"));
    QVERIFY(!pages.option()->StoreToBlock(entry, true));
    // value(0) gives a default Refusal if the list is empty, so a missing message fails the
    // comparison instead of indexing out of range. Taking the list must also empty it, as the
    // silent store below expects none.
    QCOMPARE(takeRefusals().value(0).text, O1);
    // Silent: nothing shown, the focus stays where it was.
    QWidget *before = opt<QLineEdit>(pages, IDC_OPT_KEEPALIVE_INTERVAL);
    before->setFocus();
    QVERIFY(!pages.option()->StoreToBlock(entry, false));
    QVERIFY(takeRefusals().isEmpty());
    QCOMPARE(QApplication::focusWidget(), before);
}

// Even with the box checked, the controls enabled and a text that extended mode would refuse, the
// connect password must be neither checked nor written while extended mode is off.
void TestDlgOption::connectPasswordNotWrittenOutsideExtendedMode()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    const QByteArray original = baseBlock();
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    // The user makes the hidden controls editable by a mode click, then they change.
    DialogBuilder::find<QRadioButton>(pages.network(), IDC_NET_TCP_SERVER)->click();
    opt<QCheckBox>(pages, IDC_OPT_CONNECT_PASSWORD_ENABLED)->setChecked(true);
    pages.option()->enableConnectPasswordControls(true);
    opt<QLineEdit>(pages, IDC_OPT_CONNECT_PASSWORD)->setText(QStringLiteral(" bad"));
    // Storing the option page alone keeps the TCP server click, an edit of the network page, out
    // of the block.
    QVERIFY(pages.option()->StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), original);
}

// After a load the connect password is locked; clicking TCP server on the network page unlocks it,
// clicking TCP client does not. The rows combine this with the loaded flag and the text.
void TestDlgOption::connectPassword_data()
{
    QTest::addColumn<int>("loadedFlag");
    QTest::addColumn<int>("modeClick"); // radio clicked on the network page, 0 for none
    QTest::addColumn<bool>("check");    // 1013 set to this when it is enabled
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("storedFlag"); // -1: flag not written
    QTest::addColumn<QByteArray>("storedPassword");
    QTest::addColumn<bool>("refused");

    // Must equal what baseBlock() holds in this field, because rows that leave the password alone
    // expect these bytes back.
    const QByteArray loaded("conn    ");
    QTest::newRow("no click: locked")
        << 1 << 0 << true << QStringLiteral("new") << -1 << loaded << false;
    QTest::newRow("TCP Client: locked")
        << 1 << int(IDC_NET_TCP_CLIENT) << true << QStringLiteral("new") << -1 << loaded << false;
    QTest::newRow("server, checked")
        << 0 << int(IDC_NET_TCP_SERVER) << true << QStringLiteral("new") << 1
        << QByteArray("new     ") << false;
    // Unchecking clears the flag but skips the password, so the new text is dropped and the loaded
    // bytes remain.
    QTest::newRow("server, unchecked keeps the password")
        << 1 << int(IDC_NET_TCP_SERVER) << false << QStringLiteral("new") << 0 << loaded << false;
    // The flag is written before the password is checked: the refusal leaves flag 1 in the block
    // next to the old password.
    QTest::newRow("server, leading space")
        << 0 << int(IDC_NET_TCP_SERVER) << true << QStringLiteral(" new") << 1 << loaded << true;
    QTest::newRow("server, spaces only")
        << 0 << int(IDC_NET_TCP_SERVER) << true << QStringLiteral("   ") << 1 << QByteArray(8, ' ')
        << false;
}

// Replays a row in the order load, mode click, box, text, store. The mode click has to come before
// the box, since it decides whether the box is enabled.
void TestDlgOption::connectPassword()
{
    QFETCH(int, loadedFlag);
    QFETCH(int, modeClick);
    QFETCH(bool, check);
    QFETCH(QString, text);
    QFETCH(int, storedFlag);
    QFETCH(QByteArray, storedPassword);
    QFETCH(bool, refused);
    PageWindow window;
    DevicePages &pages = window.pages();
    pages.setExtendedMode(true);
    const QByteArray original =
        patched(baseBlock(), B::connectPasswordEnabled.offset, {loadedFlag});
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    if (modeClick)
        DialogBuilder::find<QRadioButton>(pages.network(), modeClick)->click();
    auto *box = opt<QCheckBox>(pages, IDC_OPT_CONNECT_PASSWORD_ENABLED);
    // click() has no effect on a disabled box and toggles an enabled one, hence both conditions.
    // In locked rows the box keeps its loaded state.
    if (box->isEnabled() && box->isChecked() != check)
        box->click();
    auto *edit = opt<QLineEdit>(pages, IDC_OPT_CONNECT_PASSWORD);
    // setText() works on a disabled edit too, so the locked rows do hold a changed text that the
    // store has to ignore.
    edit->setText(text);

    QByteArray expected = original;
    if (storedFlag >= 0)
        expected = patched(expected, B::connectPasswordEnabled.offset, {storedFlag});
    expected = patched(expected, B::connectPassword.offset, storedPassword);
    QCOMPARE(pages.option()->StoreToBlock(entry, true), !refused);
    const QList<Refusal> refusals = takeRefusals();
    if (refused) {
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals[0].text, O2);
        QVERIFY(hasFocusWithTextSelected(edit));
    } else {
        QVERIFY(refusals.isEmpty());
    }
    COMPARE_BLOCK(entry.block.bytes(), expected);
}

// Hiding the page makes isVisible() false for the controls on it, so a store that skipped
// invisible controls would lose this password.
void TestDlgOption::connectPasswordStoredFromHiddenTab()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    pages.setExtendedMode(true);
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    DialogBuilder::find<QRadioButton>(pages.network(), IDC_NET_TCP_SERVER)->click();
    // A click toggles, so this counts on baseBlock() loading with the box unchecked.
    opt<QCheckBox>(pages, IDC_OPT_CONNECT_PASSWORD_ENABLED)->click();
    opt<QLineEdit>(pages, IDC_OPT_CONNECT_PASSWORD)->setText(QStringLiteral("secret"));
    pages.option()->hide(); // another tab is displayed
    QVERIFY(pages.StoreToBlock(entry, true));
    // Flag and password lie next to each other: one byte 1, then "secret" padded to eight.
    QCOMPARE(entry.block.bytes().mid(B::connectPasswordEnabled.offset, 9),
             QByteArray("\001secret  "));
}

// The check box drives the masking of its own edit and hands the focus to it. A load leaves the
// masking as it was, and the connect password edit is not affected.
void TestDlgOption::showCharacters()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    auto *search = opt<PasswordEdit>(pages, IDC_OPT_SEARCH_PASSWORD);
    auto *show = opt<QCheckBox>(pages, IDC_OPT_SHOW_SEARCH_PASSWORD);
    show->click();
    QVERIFY(search->showsCharacters());
    QCOMPARE(QApplication::focusWidget(), search);
    // Kept across loads.
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    QVERIFY(search->showsCharacters());
    show->click();
    QVERIFY(!search->showsCharacters());
    QVERIFY(!opt<PasswordEdit>(pages, IDC_OPT_CONNECT_PASSWORD)->showsCharacters());
}

// Both texts would be refused on an enabled page. With the page disabled the store returns true
// and the block stays as loaded.
void TestDlgOption::disabledPageStoresNothing()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    pages.setExtendedMode(true);
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    DialogBuilder::find<QRadioButton>(pages.network(), IDC_NET_TCP_SERVER)->click();
    opt<QLineEdit>(pages, IDC_OPT_SEARCH_PASSWORD)->setText(QStringLiteral(" x"));
    opt<QLineEdit>(pages, IDC_OPT_DISCONNECT_TIME)->setText(QStringLiteral("99999"));
    // Done before EnableControls(false), because click() does nothing on a disabled box.
    opt<QCheckBox>(pages, IDC_OPT_CONNECT_PASSWORD_ENABLED)->click();
    pages.option()->EnableControls(false);
    QVERIFY(pages.option()->StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), baseBlock());
}

// The normalised column is what the block must hold after a store without edits. It differs from
// the original where text bytes are not printable: in the connect password, pw followed by 01 7f
// 80 ff 00 00 becomes pw and six spaces.
void TestDlgOption::allPagesRoundTrip_data()
{
    QTest::addColumn<bool>("extended");
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<QByteArray>("normalised");

    const QByteArray base = baseBlock();
    QTest::newRow("canonical") << false << base << base;
    QTest::newRow("canonical, extended") << true << base << base;
    // Text fields with bytes outside printable ASCII: the load leaves them, the store writes
    // them back as spaces, which alone is no edit.
    QByteArray dirty = patched(base, B::domainName.offset, QByteArray(32, '\0'));
    dirty = patched(dirty, B::connectPassword.offset, QByteArray("pw\x01\x7f\x80\xff\0\0", 8));
    dirty = patched(dirty, B::searchPassword.offset, QByteArray("abc\0\0\0\0\0", 8));
    QByteArray clean = patched(dirty, B::domainName.offset, QByteArray(32, ' '));
    clean = patched(clean, B::connectPassword.offset, "pw      ");
    clean = patched(clean, B::searchPassword.offset, "abc     ");
    // Both modes expect the same result, so the connect password bytes are normalised outside
    // extended mode too, although edits to that field are not stored there.
    QTest::newRow("non-printable text") << false << dirty << clean;
    QTest::newRow("non-printable text, extended") << true << dirty << clean;
    // Stored out of table codes and an unknown operation mode survive storing unchanged
    // outside extended mode only where no page writes them: the mode does.
    QByteArray mode7 = patched(base, B::operationMode.offset, {7});
    QTest::newRow("operation mode 7") << false << mode7 << mode7;
}

void TestDlgOption::allPagesRoundTrip()
{
    QFETCH(bool, extended);
    QFETCH(QByteArray, original);
    QFETCH(QByteArray, normalised);
    PageWindow window;
    DevicePages &pages = window.pages();
    if (extended)
        pages.setExtendedMode(true);
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    COMPARE_BLOCK(entry.block.bytes(), original);
    // Has to be false for the non-printable rows as well, although a store would change their
    // bytes, so comparing stored with loaded bytes directly would give the wrong answer.
    QVERIFY(!pages.isModified(entry));
    COMPARE_BLOCK(entry.block.bytes(), original);
    QVERIFY(pages.StoreToBlock(entry, true));
    QVERIFY(takeRefusals().isEmpty());
    COMPARE_BLOCK(entry.block.bytes(), normalised);
}

// Edits fields on the three pages in one go and then looks for damage outside them: a wrong offset
// or width could show in the identity and reserved fields or behind the block.
void TestDlgOption::everyFieldEditedLeavesOtherBytes()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    pages.setExtendedMode(true);
    const QByteArray original = baseBlock();
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    auto *network = pages.network();
    DialogBuilder::find<QRadioButton>(network, IDC_NET_MIXED)->click();
    DialogBuilder::find<QLineEdit>(network, IDC_NET_LOCAL_PORT)->setText(QStringLiteral("81"));
    DialogBuilder::find<QLineEdit>(network, IDC_NET_SERVER_PORT)->setText(QStringLiteral("82"));
    DialogBuilder::find<QCheckBox>(network, IDC_NET_UDP_MODE)->setChecked(true);
    DialogBuilder::find<QCheckBox>(network, IDC_NET_DNS_CONNECT)->setChecked(true);
    DialogBuilder::find<QLineEdit>(network, IDC_NET_DOMAIN_NAME)->setText(QStringLiteral("x.y"));
    auto *serial = pages.serial();
    DialogBuilder::find<QComboBox>(serial, IDC_SER_BAUD_RATE)->setCurrentIndex(7);
    DialogBuilder::find<QLineEdit>(serial, IDC_SER_TIME)->setText(QStringLiteral("5"));
    DialogBuilder::find<QLineEdit>(serial, IDC_SER_SIZE)->setText(QStringLiteral("6"));
    DialogBuilder::find<QLineEdit>(serial, IDC_SER_CHARACTER)->setText(QStringLiteral("7"));
    DialogBuilder::find<QCheckBox>(serial, IDC_SER_DEBUG_MODE)->setChecked(true);
    DialogBuilder::find<QCheckBox>(serial, IDC_SER_CONFIG_MODE)->setChecked(true);
    // The middle code is edited alone, so the check below can see that both neighbours keep their
    // loaded byte, a plus sign.
    DialogBuilder::find<QLineEdit>(serial, IDC_SER_TRIGGER_CODE_1)->setText(QStringLiteral("9"));
    opt<QLineEdit>(pages, IDC_OPT_SEARCH_PASSWORD)->setText(QStringLiteral("zz"));
    opt<QLineEdit>(pages, IDC_OPT_DISCONNECT_TIME)->setText(QStringLiteral("1"));
    opt<QLineEdit>(pages, IDC_OPT_KEEPALIVE_INTERVAL)->setText(QStringLiteral("2"));
    QVERIFY(pages.StoreToBlock(entry, true));

    const QByteArray &stored = entry.block.bytes();
    // Without this, the comparisons with the original that follow would also pass if the store had
    // written nothing.
    QVERIFY(stored != original);
    for (const B::Field field : {B::tag, B::macAddress, B::firmwareMajor, B::firmwareMinor,
                                 B::deviceType, B::reserved1, B::reserved2})
        QCOMPARE(stored.mid(field.offset, field.width).toHex(),
                 original.mid(field.offset, field.width).toHex());
    QCOMPARE(stored.mid(B::Size).toHex(), original.mid(B::Size).toHex());
    QCOMPARE(stored.at(B::operationMode.offset), char(1));
    QCOMPARE(stored.mid(B::serverPort.offset, 2), QByteArray::fromHex("0052"));
    // The cast matters: at() returns char, which may be signed, while 0xFF as an int is 255.
    QCOMPARE(stored.at(B::baudRateCode.offset), char(0xFF));
    QCOMPARE(stored.mid(B::triggerCode.offset, 3), QByteArray("+\x09+"));
    QCOMPARE(stored.mid(B::domainName.offset, 4), QByteArray("x.y "));
}

// Supplies main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_MAIN(TestDlgOption)
#include "tst_dlgoption.moc"
