/*
 * Checks the network page by loading a block into its controls, changing them as clicks or pasted
 * text would, storing, and comparing the whole block with the expected bytes. Expected blocks are
 * made by patching just the fields a store may touch, so a stray write elsewhere fails too. The
 * page checks and writes field by field and stops at the first refusal, leaving earlier fields
 * written. The refusal tests therefore call the page's own StoreToBlock, because
 * DevicePages::StoreToBlock would roll the block back.
 */
#include "PageFixture.h"
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "pages/DevicePages.h"
#include "pages/DlgNetwork.h"
#include "pages/DlgOption.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/controls/IpAddressControl.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/res/NetworkPageTemplate.h"
#include "widgets/res/OptionPageTemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

using B = DeviceInfoBlock;
using PageFixture::baseBlock;
using PageFixture::entryWith;
using PageFixture::patched;

namespace {
// P1 to P4 are compared as whole strings, so punctuation and spacing count: P4 has a space before
// the dash, the other three have none. P1 belongs to the local port and P4 to the server port.
const QString P1 =
    QStringLiteral("[ネットワーク設定]－「ポート番号」の指定が無効または範囲外です。");
const QString P2 =
    QStringLiteral("[ネットワーク設定]－「ローカル IP アドレス」の指定に問題があります。");
const QString P3 =
    QStringLiteral("[ネットワーク設定]－「サブネットマスク」の指定に問題があります。");
const QString P4 = QStringLiteral(
    "[ネットワーク設定] －「ポート番号」（オペレーションモード）の指定が無効または範囲外です。");

// T has to match the widget class behind the id, for example QLineEdit for a port and
// IpAddressControl for an address.
template <class T> T *net(DevicePages &pages, int id)
{
    return DialogBuilder::find<T>(pages.network(), id);
}
template <class T> T *opt(DevicePages &pages, int id)
{
    return DialogBuilder::find<T>(pages.option(), id);
}

// "a.b.c.d" fills the four fields; an empty text leaves the control blank.
void setAddress(IpAddressControl *control, const QString &dotted)
{
    // Clearing first matters for the empty text: it splits into no parts, the loop does not run,
    // and the four fields must not keep the loaded address.
    control->clear();
    const QStringList parts = dotted.split(u'.', Qt::SkipEmptyParts);
    for (int i = 0; i < parts.size(); ++i)
        control->field(i)->setText(parts[i]);
}

QByteArray addressBytes(const QString &dotted)
{
    QByteArray bytes;
    for (const QString &part : dotted.split(u'.'))
        bytes.append(char(part.toInt()));
    return bytes;
}
} // namespace

// The slots share only m_seams. Each builds its own pages, because radio buttons and enabled
// states persist from one load to the next and would otherwise leak between tests.
class TestDlgNetwork : public QObject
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
    void localPort_data();
    void localPort();
    void silentWithoutReportErrors();
    void addresses_data();
    void addresses();
    void portCheckedBeforeAddress();
    void dhcpLeavesAddressesUntouched();
    void tcpClientWithoutClickKeepsServerFields();
    void serverPortAfterClick_data();
    void serverPortAfterClick();
    void unknownOperationModeKept();
    void unknownOperationModeKeepsPreviousRadios();
    void modeClicksDriveOptionPage();
    void extendedFieldsOnlyInExtendedMode();
    void extendedUdpAndDomain_data();
    void extendedUdpAndDomain();
    void domainNameNormalisedOnStore();
    void disabledPageStoresNothing();
    void extendedControlsShown();
    void enterAndEscapeStayInPage();
    void shortBlockIgnored();

private:
    WidgetSeams m_seams;
};

void TestDlgNetwork::unchangedDeviceStoresIdentically()
{
    // Both modes are needed: with extended mode on, the store also writes the extended fields from
    // their controls, so those have to survive the trip through the widgets unchanged as well.
    for (const bool extended : {false, true}) {
        PageWindow window;
        DevicePages &pages = window.pages();
        if (extended)
            pages.setExtendedMode(true);
        DeviceEntry entry = entryWith(baseBlock());
        pages.LoadFromBlock(entry);
        QVERIFY(pages.network()->StoreToBlock(entry, true));
        COMPARE_BLOCK(entry.block.bytes(), baseBlock());
        QVERIFY(takeRefusals().isEmpty());
    }
}

// Accepted ports run from 1 to 65535 and are stored high byte first, so 80 is 0x0050 and becomes
// the bytes 00 50. The rows also fix how text is read: the prefix picks the base, blanks around
// the number are ignored, and other leftover characters cause a refusal.
void TestDlgNetwork::localPort_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored"); // empty: refused with P1

    QTest::newRow("0") << QStringLiteral("0") << QByteArray();
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("65536") << QStringLiteral("65536") << QByteArray();
    QTest::newRow("65535") << QStringLiteral("65535") << QByteArray::fromHex("ffff");
    QTest::newRow("80") << QStringLiteral("80") << QByteArray::fromHex("0050");
    QTest::newRow("1") << QStringLiteral("1") << QByteArray::fromHex("0001");
    // A leading 0 means octal, so 010 is 8 and not 10.
    QTest::newRow("octal 010") << QStringLiteral("010") << QByteArray::fromHex("0008");
    QTest::newRow("pasted 0x50") << QStringLiteral("0x50") << QByteArray::fromHex("0050");
    // The leading 0 selects octal, where 8 is no digit; reading ends after the 0 and the remaining
    // 8 makes the text invalid.
    QTest::newRow("08 leaves the 8") << QStringLiteral("08") << QByteArray();
    QTest::newRow("pasted 80abc") << QStringLiteral("80abc") << QByteArray();
    QTest::newRow("pasted -1") << QStringLiteral("-1") << QByteArray();
    // Cut to 32 bits this number would be 80, a valid port, so the row shows that overflow is
    // refused and not wrapped.
    QTest::newRow("2^32 + 80") << QStringLiteral("4294967376") << QByteArray();
    QTest::newRow("blanks around") << QStringLiteral(" 80 ") << QByteArray::fromHex("0050");
}

void TestDlgNetwork::localPort()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    auto *edit = net<QLineEdit>(pages, IDC_NET_LOCAL_PORT);
    edit->setText(text); // as pasted: typing takes digits only
    // The focus starts on another control, so finding it on the port edit later proves that the
    // refusal moved it there.
    net<IpAddressControl>(pages, IDC_NET_GATEWAY)->field(0)->setFocus();

    const bool ok = pages.network()->StoreToBlock(entry, true);
    const QList<Refusal> refusals = takeRefusals();
    // An empty byte array marks a refused row; every accepted row has exactly two bytes.
    if (stored.isEmpty()) {
        QVERIFY(!ok);
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals[0].caption, QStringLiteral("NQ48ConfigTool"));
        QCOMPARE(refusals[0].text, P1);
        QCOMPARE(refusals[0].icon, QMessageBox::Warning);
        QVERIFY(hasFocusWithTextSelected(edit));
        // The port is the first thing checked, so a refusal here leaves the block entirely as
        // loaded.
        COMPARE_BLOCK(entry.block.bytes(), baseBlock());
    } else {
        QVERIFY(ok);
        QVERIFY(refusals.isEmpty());
        COMPARE_BLOCK(entry.block.bytes(), patched(baseBlock(), B::localPort.offset, stored));
    }
}

void TestDlgNetwork::silentWithoutReportErrors()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    net<QLineEdit>(pages, IDC_NET_LOCAL_PORT)->setText(QStringLiteral("0"));
    // With errors not reported, a refusal must leave the focus alone as well as show no box. The
    // gateway field is used because it is not the control being refused.
    QWidget *before = net<IpAddressControl>(pages, IDC_NET_GATEWAY)->field(0);
    before->setFocus();
    QVERIFY(!pages.network()->StoreToBlock(entry, false));
    QVERIFY(takeRefusals().isEmpty());
    QCOMPARE(QApplication::focusWidget(), before);
}

// The checks are loose on purpose of the rows below: an address is refused for a first number of
// 0, a mask only when all four numbers are 0, and a gateway not at all. In stored rows focusId is
// 0 and is not read.
void TestDlgNetwork::addresses_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("message"); // empty: stored
    QTest::addColumn<int>("focusId");

    const QString ip = QStringLiteral("10.1.2.3");
    const QString mask = QStringLiteral("255.0.0.0");
    const QString gw = QStringLiteral("10.1.2.254");
    QTest::newRow("all valid") << ip << mask << gw << QString() << 0;
    QTest::newRow("first field 0")
        << QStringLiteral("0.1.2.3") << mask << gw << P2 << int(IDC_NET_LOCAL_IP);
    QTest::newRow("blank address") << QString() << mask << gw << P2 << int(IDC_NET_LOCAL_IP);
    // Only the first number counts, so 10 followed by three zeros is accepted.
    QTest::newRow("10.0.0.0 passes") << QStringLiteral("10.0.0.0") << mask << gw << QString() << 0;
    QTest::newRow("mask 0.0.0.0") << ip << QStringLiteral("0.0.0.0") << gw << P3
                                  << int(IDC_NET_SUBNET_MASK);
    QTest::newRow("blank mask") << ip << QString() << gw << P3 << int(IDC_NET_SUBNET_MASK);
    // One bit anywhere is enough; the mask need not be a run of leading ones.
    QTest::newRow("mask 0.0.0.1 passes") << ip << QStringLiteral("0.0.0.1") << gw << QString() << 0;
    QTest::newRow("gateway 0.0.0.0 stored")
        << ip << mask << QStringLiteral("0.0.0.0") << QString() << 0;
}

void TestDlgNetwork::addresses()
{
    QFETCH(QString, ip);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(QString, message);
    QFETCH(int, focusId);
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    // The port keeps its valid loaded value, so the store gets past it and reaches the three
    // addresses.
    setAddress(net<IpAddressControl>(pages, IDC_NET_LOCAL_IP), ip);
    setAddress(net<IpAddressControl>(pages, IDC_NET_SUBNET_MASK), mask);
    setAddress(net<IpAddressControl>(pages, IDC_NET_GATEWAY), gateway);

    const bool ok = pages.network()->StoreToBlock(entry, true);
    const QList<Refusal> refusals = takeRefusals();
    QByteArray expected = baseBlock();
    if (message.isEmpty()) {
        QVERIFY(ok);
        QVERIFY(refusals.isEmpty());
        // ip, mask and gateway are complete addresses in every stored row, as addressBytes
        // requires.
        expected = patched(expected, B::ipAddress.offset, addressBytes(ip));
        expected = patched(expected, B::subnetMask.offset, addressBytes(mask));
        expected = patched(expected, B::defaultGateway.offset, addressBytes(gateway));
    } else {
        QVERIFY(!ok);
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals[0].text, message);
        QCOMPARE(refusals[0].icon, QMessageBox::Warning);
        auto *control = net<IpAddressControl>(pages, focusId);
        // An address control takes the focus through its fields, so the refusal is expected to
        // land on the first of the four.
        QCOMPARE(QApplication::focusWidget(), control->field(0));
        // What passed before the refusal stays written.
        if (focusId == IDC_NET_SUBNET_MASK)
            expected = patched(expected, B::ipAddress.offset, addressBytes(ip));
    }
    COMPARE_BLOCK(entry.block.bytes(), expected);
}

void TestDlgNetwork::portCheckedBeforeAddress()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(baseBlock());
    pages.LoadFromBlock(entry);
    // Port and address are both invalid here. One box with P1 shows that the port comes first and
    // that the store ends at the first refusal instead of collecting them.
    net<QLineEdit>(pages, IDC_NET_LOCAL_PORT)->setText(QStringLiteral("0"));
    setAddress(net<IpAddressControl>(pages, IDC_NET_LOCAL_IP), QStringLiteral("0.1.2.3"));
    QVERIFY(!pages.network()->StoreToBlock(entry, true));
    const QList<Refusal> refusals = takeRefusals();
    QCOMPARE(refusals.size(), 1);
    QCOMPARE(refusals[0].text, P1);
}

void TestDlgNetwork::dhcpLeavesAddressesUntouched()
{
    // Loaded in DHCP mode, and switched to DHCP by a click.
    for (const bool click : {false, true}) {
        PageWindow window;
        DevicePages &pages = window.pages();
        // The clicked case starts with 0 in the block and reaches DHCP through the radio button;
        // the other starts with 1 and gets there by loading alone.
        const QByteArray original = patched(baseBlock(), B::dhcpEnabled.offset, {click ? 0 : 1});
        DeviceEntry entry = entryWith(original);
        pages.LoadFromBlock(entry);
        if (click)
            net<QRadioButton>(pages, IDC_NET_DHCP)->click();
        QVERIFY(net<QRadioButton>(pages, IDC_NET_DHCP)->isChecked());
        QVERIFY(!net<QRadioButton>(pages, IDC_NET_MANUAL)->isChecked());
        QVERIFY(!net<IpAddressControl>(pages, IDC_NET_LOCAL_IP)->isEnabled());
        // In manual mode this address and the blank mask would be refused. The gateway would be
        // accepted, so a wrong read of it shows up only in the final comparison.
        setAddress(net<IpAddressControl>(pages, IDC_NET_LOCAL_IP), QStringLiteral("0.1.2.3"));
        setAddress(net<IpAddressControl>(pages, IDC_NET_SUBNET_MASK), QString());
        setAddress(net<IpAddressControl>(pages, IDC_NET_GATEWAY), QStringLiteral("1.2.3.4"));

        QVERIFY(pages.network()->StoreToBlock(entry, true));
        // The flag is the one byte written: it changes from 0 to 1 after the click and stays 1
        // when it was loaded that way.
        COMPARE_BLOCK(entry.block.bytes(), patched(original, B::dhcpEnabled.offset, {1}));
    }
}

void TestDlgNetwork::tcpClientWithoutClickKeepsServerFields()
{
    // Server port 0 and server address 0.0.0.0 would both be refused or rewritten if read.
    QByteArray original = patched(baseBlock(), B::operationMode.offset, {0});
    original = patched(original, B::serverIpAddress.offset, {0, 0, 0, 0});
    original = patched(original, B::serverPort.offset, {0, 0});
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    // Loading checks the radio button but leaves the server fields locked, since they open on a
    // click and not on a load.
    QVERIFY(net<QRadioButton>(pages, IDC_NET_TCP_CLIENT)->isChecked());
    QVERIFY(!net<QLineEdit>(pages, IDC_NET_SERVER_PORT)->isEnabled());
    QVERIFY(!net<IpAddressControl>(pages, IDC_NET_SERVER_IP)->isEnabled());
    // 80 would be stored without complaint if the edit were read, so the unchanged block shows
    // that the locked fields are skipped.
    net<QLineEdit>(pages, IDC_NET_SERVER_PORT)->setText(QStringLiteral("80"));

    QVERIFY(pages.network()->StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), original);
}

// modeId is the radio button to click. Both accepted rows mean port 80, written as decimal and as
// 0x50, so the test can expect the same two bytes for either.
void TestDlgNetwork::serverPortAfterClick_data()
{
    QTest::addColumn<int>("modeId");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("ok");
    QTest::newRow("client, empty port") << int(IDC_NET_TCP_CLIENT) << QString() << false;
    QTest::newRow("client, 0") << int(IDC_NET_TCP_CLIENT) << QStringLiteral("0") << false;
    QTest::newRow("client, 80") << int(IDC_NET_TCP_CLIENT) << QStringLiteral("80") << true;
    QTest::newRow("mixed, 65536") << int(IDC_NET_MIXED) << QStringLiteral("65536") << false;
    QTest::newRow("mixed, 0x50") << int(IDC_NET_MIXED) << QStringLiteral("0x50") << true;
}

void TestDlgNetwork::serverPortAfterClick()
{
    QFETCH(int, modeId);
    QFETCH(QString, port);
    QFETCH(bool, ok);
    PageWindow window;
    DevicePages &pages = window.pages();
    pages.setExtendedMode(true);                // Mixed is an extended control
    DeviceEntry entry = entryWith(baseBlock()); // TCP Server
    pages.LoadFromBlock(entry);
    // click() emits clicked, which opens the server fields; setting the button checked from code
    // would not emit it.
    net<QRadioButton>(pages, modeId)->click();
    QVERIFY(net<QRadioButton>(pages, modeId)->isChecked());
    QVERIFY(!net<QRadioButton>(pages, IDC_NET_TCP_SERVER)->isChecked());
    QVERIFY(net<QLineEdit>(pages, IDC_NET_SERVER_PORT)->isEnabled());
    setAddress(net<IpAddressControl>(pages, IDC_NET_SERVER_IP), QStringLiteral("172.16.0.9"));
    auto *edit = net<QLineEdit>(pages, IDC_NET_SERVER_PORT);
    edit->setText(port);

    // Mode and server address are written before the port is read, and stay written.
    QByteArray expected =
        patched(baseBlock(), B::operationMode.offset, {modeId == IDC_NET_TCP_CLIENT ? 0 : 1});
    expected = patched(expected, B::serverIpAddress.offset, {172, 16, 0, 9});
    QCOMPARE(pages.network()->StoreToBlock(entry, true), ok);
    const QList<Refusal> refusals = takeRefusals();
    if (ok) {
        QVERIFY(refusals.isEmpty());
        // High byte first, like the local port: 80 is 0 * 256 + 80.
        expected = patched(expected, B::serverPort.offset, {0, 80});
    } else {
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals[0].text, P4);
        QCOMPARE(refusals[0].icon, QMessageBox::Warning);
        QVERIFY(hasFocusWithTextSelected(edit));
    }
    COMPARE_BLOCK(entry.block.bytes(), expected);
}

void TestDlgNetwork::unknownOperationModeKept()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    // None of the three radio buttons stands for 7. On a page that has loaded nothing else they
    // all stay unchecked, and the store then has no mode to write and keeps the byte.
    const QByteArray original = patched(baseBlock(), B::operationMode.offset, {7});
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    for (const int id : {IDC_NET_TCP_SERVER, IDC_NET_TCP_CLIENT, IDC_NET_MIXED})
        QVERIFY(!net<QRadioButton>(pages, id)->isChecked());
    QVERIFY(pages.network()->StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), original);
}

void TestDlgNetwork::unknownOperationModeKeepsPreviousRadios()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    DeviceEntry first = entryWith(patched(baseBlock(), B::operationMode.offset, {0}));
    pages.LoadFromBlock(first);
    // Loading 7 leaves the radio buttons as the previous load set them, so TCP Client is still
    // checked.
    DeviceEntry second = entryWith(patched(baseBlock(), B::operationMode.offset, {7}));
    pages.LoadFromBlock(second);
    QVERIFY(net<QRadioButton>(pages, IDC_NET_TCP_CLIENT)->isChecked());
    QVERIFY(pages.network()->StoreToBlock(second, true));
    // The store goes by the checked button, so the second block gets TCP Client's 0 in place of
    // its 7. Compare unknownOperationModeKept, where no button was checked.
    QCOMPARE(second.block.byte(B::operationMode.offset), quint8(0));
}

void TestDlgNetwork::modeClicksDriveOptionPage()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    pages.setExtendedMode(true);
    // The flag is set so that the box loads as checked; the later checks can then tell a locked
    // box from one that is merely unchecked.
    DeviceEntry entry = entryWith(patched(baseBlock(), B::connectPasswordEnabled.offset, {1}));
    pages.LoadFromBlock(entry);
    auto *check = opt<QCheckBox>(pages, IDC_OPT_CONNECT_PASSWORD_ENABLED);
    const QList<int> passwordIds{IDC_OPT_CONNECT_PASSWORD_LABEL, IDC_OPT_CONNECT_PASSWORD,
                                 IDC_OPT_SHOW_CONNECT_PASSWORD};
    // Reads the three states anew on each call and returns them as one list, so a single
    // comparison covers the label, the edit and the show box.
    auto passwordEnabled = [&] {
        QList<bool> states;
        for (const int id : passwordIds)
            states << pages.option()->controlWidget(id)->isEnabled();
        return states;
    };
    QVERIFY(check->isChecked());
    // Loaded: locked whatever the mode; the server fields too.
    QVERIFY(!check->isEnabled());
    QVERIFY(!net<QLineEdit>(pages, IDC_NET_SERVER_PORT)->isEnabled());

    // Clicking a radio button that is already checked emits clicked but not toggled, so the option
    // page can be unlocked here only if the page reacts to clicked.
    net<QRadioButton>(pages, IDC_NET_TCP_SERVER)->click(); // the mode already checked
    QVERIFY(net<QRadioButton>(pages, IDC_NET_TCP_SERVER)->isChecked());
    QVERIFY(check->isEnabled());
    QCOMPARE(passwordEnabled(), (QList<bool>{true, true, true}));
    QVERIFY(!net<QLineEdit>(pages, IDC_NET_SERVER_PORT)->isEnabled());

    check->click(); // unchecked: the password controls follow the box
    QCOMPARE(passwordEnabled(), (QList<bool>{false, false, false}));
    check->click();
    QCOMPARE(passwordEnabled(), (QList<bool>{true, true, true}));
    // Checking the box also moves the focus to the password edit, ready for typing.
    QCOMPARE(QApplication::focusWidget(), pages.option()->controlWidget(IDC_OPT_CONNECT_PASSWORD));

    net<QRadioButton>(pages, IDC_NET_TCP_CLIENT)->click();
    // The box was left checked, yet its password controls lock with it: they need both TCP Server
    // mode and a checked box.
    QVERIFY(!check->isEnabled());
    QCOMPARE(passwordEnabled(), (QList<bool>{false, false, false}));
    QVERIFY(net<QLineEdit>(pages, IDC_NET_SERVER_PORT)->isEnabled());
    QVERIFY(net<IpAddressControl>(pages, IDC_NET_SERVER_IP)->isEnabled());

    net<QRadioButton>(pages, IDC_NET_MIXED)->click();
    // Mixed opens the server fields as TCP Client does and keeps the connect password locked.
    QVERIFY(!check->isEnabled());
    QVERIFY(net<QLineEdit>(pages, IDC_NET_SERVER_PORT)->isEnabled());
}

void TestDlgNetwork::extendedFieldsOnlyInExtendedMode()
{
    PageWindow window; // extended mode off
    DevicePages &pages = window.pages();
    const QByteArray original = baseBlock();
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    // The hidden controls were loaded all the same.
    QCOMPARE(net<QLineEdit>(pages, IDC_NET_DOMAIN_NAME)->text(), QStringLiteral("example.com"));
    QCOMPARE(net<IpAddressControl>(pages, IDC_NET_DNS_SERVER)->bytes(),
             (std::array<quint8, 4>{8, 8, 8, 8}));
    net<QCheckBox>(pages, IDC_NET_UDP_MODE)->setChecked(true);
    setAddress(net<IpAddressControl>(pages, IDC_NET_REMOTE_PEER_IP), QStringLiteral("1.1.1.1"));
    net<QCheckBox>(pages, IDC_NET_DNS_CONNECT)->setChecked(true);
    setAddress(net<IpAddressControl>(pages, IDC_NET_DNS_SERVER), QStringLiteral("1.1.1.1"));
    net<QLineEdit>(pages, IDC_NET_DOMAIN_NAME)->setText(QStringLiteral("other.example"));
    QVERIFY(pages.network()->StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), original);
}

void TestDlgNetwork::extendedUdpAndDomain_data()
{
    QTest::addColumn<bool>("udp");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QByteArray>("storedDomain");

    // This row expects the loaded peer address to survive although the control holds another one.
    QTest::newRow("udp off, keeps the peer")
        << false << QStringLiteral("host.example") << QByteArray("host.example");
    QTest::newRow("udp on, writes the peer") << true << QString() << QByteArray();
    // The field has room for 32 characters: three runs of ten and the first two of the fourth
    // remain.
    QTest::newRow("40 characters cut at 32")
        << false << QStringLiteral("abcdefghij").repeated(4)
        << QStringLiteral("abcdefghij").repeated(4).left(32).toLatin1();
    QTest::newRow("spaces around a word")
        << false << QStringLiteral("   word   ") << QByteArray("word");
}

void TestDlgNetwork::extendedUdpAndDomain()
{
    QFETCH(bool, udp);
    QFETCH(QString, domain);
    QFETCH(QByteArray, storedDomain);
    PageWindow window;
    DevicePages &pages = window.pages();
    pages.setExtendedMode(true);
    // Both flags start at 1, so a store that skipped them would be caught when the boxes are
    // unchecked.
    QByteArray original = patched(baseBlock(), B::udpMode.offset, {1});
    original = patched(original, B::dnsConnect.offset, {1});
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    net<QCheckBox>(pages, IDC_NET_UDP_MODE)->setChecked(udp);
    setAddress(net<IpAddressControl>(pages, IDC_NET_REMOTE_PEER_IP), QStringLiteral("1.2.3.4"));
    net<QCheckBox>(pages, IDC_NET_DNS_CONNECT)->setChecked(false);
    setAddress(net<IpAddressControl>(pages, IDC_NET_DNS_SERVER), QStringLiteral("9.9.9.9"));
    net<QLineEdit>(pages, IDC_NET_DOMAIN_NAME)->setText(domain);

    QVERIFY(pages.network()->StoreToBlock(entry, true));
    QByteArray expected = patched(original, B::udpMode.offset, {udp ? 1 : 0});
    // The peer address is written only with UDP on. The DNS server has no such condition: it is
    // written below although its own box is unchecked.
    if (udp)
        expected = patched(expected, B::remotePeerIpAddress.offset, {1, 2, 3, 4});
    expected = patched(expected, B::dnsConnect.offset, {0});
    expected = patched(expected, B::dnsServer.offset, {9, 9, 9, 9});
    // The name is padded with spaces to the full 32 bytes, so "word" is followed by 28 of them and
    // no part of the old name remains.
    expected = patched(expected, B::domainName.offset, storedDomain.leftJustified(32, ' '));
    COMPARE_BLOCK(entry.block.bytes(), expected);
}

// Loading only reads the block; any store then writes the field back as spaces, also
// outside extended mode, where the field itself is not stored.
void TestDlgNetwork::domainNameNormalisedOnStore()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    // Zero bytes are a form the page itself does not write, which makes the change to spaces
    // visible.
    const QByteArray original = patched(baseBlock(), B::domainName.offset, QByteArray(32, '\0'));
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    QCOMPARE(net<QLineEdit>(pages, IDC_NET_DOMAIN_NAME)->text(), QString());
    COMPARE_BLOCK(entry.block.bytes(), original);
    const QByteArray normalised = patched(original, B::domainName.offset, QByteArray(32, ' '));
    QVERIFY(pages.network()->StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), normalised);
    // With extended mode on, the field is stored from the edit. The edit is empty, and its padded
    // form is the same 32 spaces, so both ways give one result.
    pages.setExtendedMode(true);
    QVERIFY(pages.network()->StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), normalised);
}

void TestDlgNetwork::disabledPageStoresNothing()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    const QByteArray original = baseBlock();
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    // Port 0 would be refused on an enabled page, so the successful store further down shows that
    // a disabled page is not even checked.
    net<QLineEdit>(pages, IDC_NET_LOCAL_PORT)->setText(QStringLiteral("0"));
    // Both clicks come before the page is disabled, since a disabled button ignores click(). Their
    // state is needed again when the page is enabled.
    net<QRadioButton>(pages, IDC_NET_TCP_CLIENT)->click();
    net<QRadioButton>(pages, IDC_NET_DHCP)->click();
    pages.network()->EnableControls(false);
    for (const int id : {IDC_NET_MANUAL, IDC_NET_DHCP, IDC_NET_LOCAL_PORT, IDC_NET_TCP_SERVER,
                         IDC_NET_SERVER_PORT, IDC_NET_LOCAL_IP})
        QVERIFY(!pages.network()->controlWidget(id)->isEnabled());
    QVERIFY(pages.network()->StoreToBlock(entry, true));
    COMPARE_BLOCK(entry.block.bytes(), original);

    // Enabling again follows the radio buttons: DHCP keeps the addresses locked, TCP Client
    // opens the server fields.
    pages.network()->EnableControls(true);
    QVERIFY(!pages.network()->controlWidget(IDC_NET_LOCAL_IP)->isEnabled());
    QVERIFY(pages.network()->controlWidget(IDC_NET_SERVER_PORT)->isEnabled());
}

void TestDlgNetwork::extendedControlsShown()
{
    // This page has had neither EnableControls nor a load, which shows the state before anything
    // is set.
    DlgNetwork fresh;
    for (const int id :
         {IDC_NET_UDP_MODE, IDC_NET_REMOTE_PEER_LABEL, IDC_NET_REMOTE_PEER_IP, IDC_NET_MIXED})
        QVERIFY(!fresh.controlWidget(id)->isEnabled());
    for (const int id : {IDC_NET_TCP_SERVER, IDC_NET_TCP_CLIENT, IDC_NET_MIXED})
        QVERIFY(!DialogBuilder::find<QRadioButton>(&fresh, id)->isChecked());

    PageWindow window;
    DevicePages &pages = window.pages();
    // Extended mode both shows and enables the controls in switched; for those in shownOnly just
    // the visibility is checked.
    const QList<int> switched{IDC_NET_UDP_MODE, IDC_NET_REMOTE_PEER_LABEL, IDC_NET_REMOTE_PEER_IP,
                              IDC_NET_MIXED};
    const QList<int> shownOnly{IDC_NET_DNS_CONNECT, IDC_NET_DNS_SERVER_LABEL, IDC_NET_DNS_SERVER,
                               IDC_NET_DOMAIN_NAME_LABEL, IDC_NET_DOMAIN_NAME};
    // isVisible is meaningful here because PageWindow shows its window; in a window that is not
    // shown it would be false for every control.
    for (const int id : switched + shownOnly)
        QVERIFY(!pages.network()->controlWidget(id)->isVisible());
    pages.setExtendedMode(true);
    for (const int id : switched + shownOnly)
        QVERIFY(pages.network()->controlWidget(id)->isVisible());
    for (const int id : switched)
        QVERIFY(pages.network()->controlWidget(id)->isEnabled());
}

void TestDlgNetwork::enterAndEscapeStayInPage()
{
    // A QDialog rejects itself on Escape and can accept on Enter, so the page has to keep these
    // keys from reaching it.
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *page = new DlgNetwork(&dialog);
    layout->addWidget(page);
    // The edit must be enabled, as a disabled widget takes neither focus nor key presses.
    page->EnableControls(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *edit = DialogBuilder::find<QLineEdit>(page, IDC_NET_LOCAL_PORT);
    edit->setFocus();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(edit, key);
    QVERIFY(dialog.isVisible());
    QVERIFY(page->isVisible());
    // The result is 0 both initially and after a reject, so this line rules out an accept; a
    // reject would have hidden the dialog and failed the checks above.
    QCOMPARE(dialog.result(), 0);
}

void TestDlgNetwork::shortBlockIgnored()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    // A default entry has a null block. Storing must report success and leave it null, without
    // creating any bytes.
    DeviceEntry empty;
    pages.LoadFromBlock(empty);
    QVERIFY(pages.StoreToBlock(empty, true));
    QVERIFY(empty.block.isNull());
    // 100 bytes is less than B::Size, so the block is ignored as a whole, even though part of it
    // is present. The calls go through DevicePages, so this holds for all three pages.
    DeviceEntry shortEntry = entryWith(baseBlock().left(100));
    pages.LoadFromBlock(shortEntry);
    QVERIFY(pages.StoreToBlock(shortEntry, true));
    QCOMPARE(shortEntry.block.bytes(), baseBlock().left(100));
}

QTEST_MAIN(TestDlgNetwork)
#include "tst_dlgnetwork.moc"
