/*
 * Drives the application settings dialog through its controls and checks the stored keys, the
 * values in memory and the message boxes. A fixture supplies the network adapters and PC
 * addresses, and seams record message boxes and the rescan pause instead of showing or waiting.
 * init() clears the store, the context and the fixture before each test. Tests that need stored
 * keys must write them before they construct the dialog, since it reads them while it is being
 * built. Most tests then edit a field, click OK and compare both the store and the context.
 */
#include "TestContext.h"
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "core/protocol/HostInterfaces.h"
#include "core/settings/ToolSettings.h"
#include "widgets/dialogs/DlgAppSetting.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/res/AppSettingTemplate.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

// Hands the dialog whatever lists a test has put into its public members. Tests may change them
// while a dialog is open; the dialog sees the change when it asks again, as after a rescan.
class FixtureAdapters : public HostInterfaceSource
{
public:
    AdapterList adapters;
    // Makes adapterList() report failure. The list is still copied out, so a caller that ignored
    // the result would show adapters it should not.
    bool fail = false;

    HostAddrTable rows;

    // An empty table counts as a failure, so a test without rows presents a PC whose addresses
    // cannot be read.
    bool addressTable(HostAddrTable &out) override
    {
        out = rows;
        return !rows.empty();
    }
    bool adapterList(AdapterList &out) override
    {
        out = adapters;
        return !fail;
    }
};

// Fills in one adapter record. All adapters share the same hardware address, so tests tell them
// apart by name, description and IP address. A default Ipv4Address stands for an adapter without a
// connection.
AdapterRecord adapter(const QByteArray &name, const QByteArray &description, quint32 type,
                      Ipv4Address ip)
{
    AdapterRecord a;
    a.adapterName = name;
    a.description = description;
    a.type = type;
    a.ipAddress = ip;
    a.addressLength = 6;
    // Eight bytes are set but the length above says 6. The last two must not show up in the
    // dialog, where the MAC has to end in 0B:FF.
    a.address = {0x00, 0x1B, 0x21, 0xA0, 0x0B, 0xFF, 0x77, 0x88};
    return a;
}

// Opens the settings file afresh and returns what the group "Setting" holds, with key names free
// of the group prefix. Tests can thus see whether a key is absent, which reading it with a default
// would hide.
QVariantMap storedKeys()
{
    QSettings file(TestSupport::settingsFile(), QSettings::IniFormat);
    QVariantMap keys;
    file.beginGroup(QStringLiteral("Setting"));
    for (const QString &key : file.allKeys())
        keys.insert(key, file.value(key));
    return keys;
}

// Looks up a child control by its numeric ID and type. The callers use the result without a check,
// so the ID must belong to the dialog and T must match the control.
template <class T> T *control(const DlgAppSetting &dialog, int id)
{
    return DialogBuilder::find<T>(&dialog, id);
}

// QLineEdit::setText() does not consult a validator, so text that could not be typed, such as
// "0x10", still gets into the field as pasted text would.
void setField(const DlgAppSetting &dialog, int id, const QString &text)
{
    control<QLineEdit>(dialog, id)->setText(text);
}

void clickOk(DlgAppSetting &dialog)
{
    control<QPushButton>(dialog, IDC_OK)->click();
}

// Setting the index in code does not emit activated(), which Qt reserves for a choice by the user,
// so the signal is sent by hand. The item is a position in the combo box, not in the adapter list:
// item 2 is the adapter at position 3 of the fixture.
void choose(DlgAppSetting &dialog, int item)
{
    auto *choice = control<QComboBox>(dialog, IDC_APPSET_ADAPTERS);
    choice->setCurrentIndex(item);
    emit choice->activated(item);
}

// The events go straight to the dialog and not to a child control, whatever lies at that point.
void rightDoubleClicks(DlgAppSetting &dialog, int count)
{
    for (int i = 0; i < count; ++i)
        QTest::mouseDClick(&dialog, Qt::RightButton, {}, QPoint(4, 4));
}

// The receive count and the receive delay, each with its caption and its range label. They are
// hidden until the dialog is switched to its extended form.
const int kExtendedIds[] = {IDC_APPSET_RECV_COUNT,         IDC_APPSET_RECV_COUNT_CAPTION,
                            IDC_APPSET_RECV_COUNT_RANGE,   IDC_APPSET_RECV_DELAY,
                            IDC_APPSET_RECV_DELAY_CAPTION, IDC_APPSET_RECV_DELAY_RANGE};

// Asks isHidden() and not isVisible(), because a child of a dialog that is not on screen is never
// visible even if it has not been hidden. A mixed state gives a warning and counts as not shown.
bool extendedShown(const DlgAppSetting &dialog)
{
    bool all = true;
    bool none = true;
    for (int id : kExtendedIds) {
        const bool shown =
            !dialog.findChild<QWidget *>(DialogBuilder::objectNameFor(id))->isHidden();
        all = all && shown;
        none = none && !shown;
    }
    if (!all && !none)
        qWarning("extended fields partly shown");
    return all;
}

} // namespace

// Each test builds its own dialog on the stack, so stored keys and context values have to be in
// place before that line. The fixture and the recorded pauses are shared and start fresh every
// time.
class TestAppSetting : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_seams.scriptMessageBoxes();
        m_seams.setHostInterfaces(&m_fixture);
        // Notes the requested pause and returns at once, so that tests with a rescan do not take a
        // second each.
        m_seams.setRescanPause([this](int msec) { m_pauses.append(msec); });
        TestSupport::clearSettings();
        // Throws away boxes recorded by an earlier test, which would otherwise be counted in the
        // next one.
        MessageBoxService::takeShown();
        testContext().settings = ToolSettingValues{};
        m_pauses.clear();
        // Assigned in place, so the pointer handed to m_seams above stays valid.
        m_fixture = FixtureAdapters{};
        // The positions matter: the dialog keeps them as item data. Loopback at 0 and the adapter
        // without an address at 2 must be left out, which leaves positions 1 and 3.
        m_fixture.adapters = {
            adapter("lo", "Loopback", 24, Ipv4Address(127, 0, 0, 1)),
            adapter("eth0", "Intel Ethernet", AdapterRecord::TypeEthernet,
                    Ipv4Address(192, 168, 1, 10)),
            adapter("eth1", "Unplugged Ethernet", AdapterRecord::TypeEthernet, Ipv4Address()),
            adapter("wlan0", "Wireless LAN", AdapterRecord::TypeWireless, Ipv4Address(10, 0, 0, 5)),
        };
    }
    void cleanup() { m_seams.reset(); }

    // Three items are expected: scanning all, plus the two usable adapters. Their item data are
    // -1, 1 and 3, so the gaps left by skipped adapters are kept and the data can still index the
    // full list.
    void listsUsableAdaptersWithTheirPositions()
    {
        DlgAppSetting dialog(testContext());
        auto *choice = control<QComboBox>(dialog, IDC_APPSET_ADAPTERS);
        QCOMPARE(choice->count(), 3);
        QCOMPARE(choice->itemText(0), QStringLiteral("全てをスキャン"));
        QCOMPARE(choice->itemData(0).toInt(), -1);
        QCOMPARE(choice->itemText(1), QStringLiteral("Intel Ethernet"));
        QCOMPARE(choice->itemData(1).toInt(), 1);
        QCOMPARE(choice->itemText(2), QStringLiteral("Wireless LAN"));
        QCOMPARE(choice->itemData(2).toInt(), 3);
        QCOMPARE(choice->currentIndex(), 0);
        QCOMPARE(control<QPlainTextEdit>(dialog, IDC_APPSET_CURRENT)->toPlainText(),
                 QStringLiteral(" （全てをスキャンモード）"));
        QVERIFY(!control<QLineEdit>(dialog, IDC_APPSET_HOST_IP)->isEnabled());
        // The ranges in the labels are the same limits that numberFields() tries from both sides.
        QCOMPARE(control<QLabel>(dialog, IDC_APPSET_SEND_COUNT_RANGE)->text(),
                 QStringLiteral("(5～60)"));
        QCOMPARE(control<QLabel>(dialog, IDC_APPSET_RECV_DELAY_RANGE)->text(),
                 QStringLiteral("(16～100)"));
        QCOMPARE(control<QLabel>(dialog, IDC_APPSET_RECV_COUNT_RANGE)->text(),
                 QStringLiteral("(10～120)"));
        QVERIFY(!extendedShown(dialog));
    }

    // Follows one choice from the combo box through the detail fields into the store and the
    // context. Item 2 is the wireless adapter.
    void choosingAnAdapterShowsItsDetails()
    {
        DlgAppSetting dialog(testContext());
        choose(dialog, 2);
        QCOMPARE(control<QLineEdit>(dialog, IDC_APPSET_HOST_IP)->text(),
                 QStringLiteral("10.0.0.5"));
        QCOMPARE(control<QLineEdit>(dialog, IDC_APPSET_MAC)->text(),
                 QStringLiteral("00:1B:21:A0:0B:FF"));
        QCOMPARE(control<QLabel>(dialog, IDC_APPSET_TYPE)->text(),
                 QStringLiteral("無線ネットワーク インターフェイス"));
        QVERIFY(control<QLineEdit>(dialog, IDC_APPSET_HOST_IP)->isEnabled());

        // OK writes the scan mode and the adapter's name, address and description as four separate
        // keys, and updates the context at the same time.
        clickOk(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const QVariantMap keys = storedKeys();
        QCOMPARE(keys.value(QStringLiteral("ALL_HOST_SCAN")).toInt(), 0);
        QCOMPARE(keys.value(QStringLiteral("HOST_ADAPTERNAME")).toString(),
                 QStringLiteral("wlan0"));
        QCOMPARE(keys.value(QStringLiteral("HOST_IP")).toString(), QStringLiteral("10.0.0.5"));
        QCOMPARE(keys.value(QStringLiteral("HOST_DESC")).toString(),
                 QStringLiteral("Wireless LAN"));
        QCOMPARE(testContext().settings.ALL_HOST_SCAN, 0);

        // The dialog object is still usable after it was accepted. Going back to scanning all must
        // empty and disable the fields filled by the earlier choice.
        choose(dialog, 0);
        QVERIFY(control<QLineEdit>(dialog, IDC_APPSET_HOST_IP)->text().isEmpty());
        QVERIFY(!control<QLineEdit>(dialog, IDC_APPSET_MAC)->isEnabled());
    }

    // Starts with a stored adapter that matches, so the dialog preselects item 1. After a switch
    // to scanning all, the three adapter keys must be gone from the file, not merely empty.
    void scanAllRemovesTheAdapterKeys()
    {
        SettingKey::ALL_HOST_SCAN.write(0);
        SettingKey::HOST_ADAPTERNAME.writeText(QStringLiteral("eth0"));
        SettingKey::HOST_IP.writeText(QStringLiteral("192.168.1.10"));
        SettingKey::HOST_DESC.writeText(QStringLiteral("Intel Ethernet"));
        DlgAppSetting dialog(testContext());
        auto *choice = control<QComboBox>(dialog, IDC_APPSET_ADAPTERS);
        QCOMPARE(choice->currentIndex(), 1);
        QCOMPARE(control<QPlainTextEdit>(dialog, IDC_APPSET_CURRENT)->toPlainText(),
                 QStringLiteral("Intel Ethernet  （IPアドレス：192.168.1.10）"));
        choose(dialog, 0);
        clickOk(dialog);
        const QVariantMap keys = storedKeys();
        QCOMPARE(keys.value(QStringLiteral("ALL_HOST_SCAN")).toInt(), 1);
        QVERIFY(!keys.contains(QStringLiteral("HOST_ADAPTERNAME")));
        QVERIFY(!keys.contains(QStringLiteral("HOST_IP")));
        QVERIFY(!keys.contains(QStringLiteral("HOST_DESC")));
    }

    // Three stored choices that no longer fit. The first shows that names are compared with letter
    // case, the second that an adapter without an address does not count, the third that no
    // message comes without a description to name.
    void storedAdapterNotMatched_data()
    {
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedDesc");
        QTest::addColumn<bool>("message");
        QTest::newRow("letter case differs") << "ETH0"
                                             << "Intel Ethernet" << true;
        QTest::newRow("unplugged adapter") << "eth1"
                                           << "Unplugged Ethernet" << true;
        QTest::newRow("no description") << "ETH0"
                                        << "" << false;
    }
    void storedAdapterNotMatched()
    {
        QFETCH(QString, storedName);
        QFETCH(QString, storedDesc);
        QFETCH(bool, message);
        // All four keys must be written before the dialog is built, because the match is made at
        // construction.
        SettingKey::ALL_HOST_SCAN.write(0);
        SettingKey::HOST_ADAPTERNAME.writeText(storedName);
        SettingKey::HOST_IP.writeText(QStringLiteral("192.168.1.10"));
        SettingKey::HOST_DESC.writeText(storedDesc);

        DlgAppSetting dialog(testContext());
        dialog.show();
        // A choice that cannot be matched falls back to scanning all, which is always item 0.
        QCOMPARE(control<QComboBox>(dialog, IDC_APPSET_ADAPTERS)->currentIndex(), 0);
        // The message waits until the dialog is on screen.
        QVERIFY(MessageBoxService::takeShown().isEmpty());
        // Runs the event loop past the dialog's own delay, with 300 ms to spare, so that the row
        // expecting no message has waited long enough to prove it.
        QTest::qWait(DlgAppSetting::PENDING_MESSAGE_DELAY_MS + 300);
        const auto shown = MessageBoxService::takeShown();
        if (!message) {
            QVERIFY(shown.isEmpty());
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].text,
                 QStringLiteral("現在設定されているネットワークホスト：［%1］（IPアドレス：192.168."
                                "1.10）は無効です。\n\nネットワーク接続を確認するか、再度ネットワー"
                                "クホストの選択を行ってください。\n")
                     .arg(storedDesc));
        // The store keeps the old choice until OK.
        QCOMPARE(SettingKey::HOST_ADAPTERNAME.readText(), storedName);
    }

    // The fixture still holds its four adapters, so a count of 1 shows that the failed result is
    // what decides and not the contents of the list.
    void noAdapterListGivesScanAllOnly()
    {
        m_fixture.fail = true;
        DlgAppSetting dialog(testContext());
        QCOMPARE(control<QComboBox>(dialog, IDC_APPSET_ADAPTERS)->count(), 1);
    }

    // Tries each limit from both sides and then the ways a number can be written. Two different
    // refusals are told apart: -1 for a number out of range or missing, and -2 for text with
    // characters that do not belong to a number.
    void numberFields_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored"); // -1: refused as out of range, -2: invalid characters
        const int send = IDC_APPSET_SEND_COUNT;
        const int delay = IDC_APPSET_RECV_DELAY;
        const int recv = IDC_APPSET_RECV_COUNT;
        QTest::newRow("send 4") << send << "4" << -1;
        QTest::newRow("send 5") << send << "5" << 5;
        QTest::newRow("send 60") << send << "60" << 60;
        QTest::newRow("send 61") << send << "61" << -1;
        QTest::newRow("delay 15") << delay << "15" << -1;
        QTest::newRow("delay 16") << delay << "16" << 16;
        QTest::newRow("delay 100") << delay << "100" << 100;
        QTest::newRow("delay 101") << delay << "101" << -1;
        QTest::newRow("recv 9") << recv << "9" << -1;
        QTest::newRow("recv 10") << recv << "10" << 10;
        QTest::newRow("recv 120") << recv << "120" << 120;
        QTest::newRow("recv 121") << recv << "121" << -1;
        QTest::newRow("empty") << send << "" << -1;
        QTest::newRow("blanks only") << recv << "   " << -1;
        QTest::newRow("blanks around") << send << " 12 " << 12;
        // Numbers are read with C prefixes: a leading 0 means octal, so "010" is 8, and 0x means
        // hexadecimal, so "0x10" is 16. In "08" and "09" the second digit is not octal, which
        // makes them invalid characters and not a bad range.
        QTest::newRow("octal 010") << send << "010" << 8;
        QTest::newRow("08") << send << "08" << -2;
        QTest::newRow("09") << recv << "09" << -2;
        QTest::newRow("pasted 0x10") << send << "0x10" << 16;
        QTest::newRow("pasted 0X1e") << delay << "0X1e" << 30;
        QTest::newRow("pasted 12abc") << send << "12abc" << -2;
        // The sign is accepted as part of a number, so -10 is refused for its range and not for
        // its characters.
        QTest::newRow("minus") << send << "-10" << -1;
        // This is 4294967296 + 10. Cut to 32 bits it would become 10, which lies inside the range,
        // so the refusal proves that the large value is noticed.
        QTest::newRow("beyond 32 bits") << send << "4294967306" << -1;
    }
    // One body serves three fields: the field ID selects the store key, the name used in the
    // message and the value in the context.
    void numberFields()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(int, stored);
        const ToolSettingKey &key = field == IDC_APPSET_SEND_COUNT ? SettingKey::MaxSendCmdLoopCount
                                    : field == IDC_APPSET_RECV_DELAY ? SettingKey::RecvDelay_msec
                                                                     : SettingKey::MaxRecvLoopCount;
        const QString name =
            field == IDC_APPSET_SEND_COUNT ? QStringLiteral("コマンドパケット送信回数")
            : field == IDC_APPSET_RECV_DELAY ? QStringLiteral("応答パケット受信ディレイ")
                                             : QStringLiteral("応答パケット受信回数");

        DlgAppSetting dialog(testContext());
        dialog.show();
        setField(dialog, field, text);
        clickOk(dialog);
        const auto shown = MessageBoxService::takeShown();
        // Accepted rows have the number itself in this column, so any value from 0 up means
        // success. The store and the context must then agree.
        if (stored >= 0) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // -99 is the default returned for a missing key. It lies outside every range, so it
            // cannot be mistaken for a stored number, and the refused rows use it to prove that
            // nothing was written.
            QCOMPARE(key.read(-99), stored);
            const ToolSettingValues &values = testContext().settings;
            const int inMemory = field == IDC_APPSET_SEND_COUNT   ? values.MaxSendCmdLoopCount
                                 : field == IDC_APPSET_RECV_DELAY ? values.RecvDelay_msec
                                                                  : values.MaxRecvLoopCount;
            QCOMPARE(inMemory, stored);
            return;
        }
        // A refusal shows exactly one box, and its wording depends on whether the text was
        // unreadable or out of range.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(shown[0].text,
                 stored == -2 ? QStringLiteral("［%1］の指定に無効な文字があります。\n").arg(name)
                              : QStringLiteral("［%1］の指定が無効または範囲外です。\n").arg(name));
        QVERIFY(dialog.isVisible());
        QCOMPARE(key.read(-99), -99);
        auto *edit = control<QLineEdit>(dialog, field);
        // The whole text is selected and the field has the focus, so the next key typed replaces
        // the refused entry.
        QCOMPARE(edit->selectedText(), edit->text());
        QCOMPARE(dialog.focusWidget(), edit);
        // The delay and receive count fields are hidden at first. A refusal has to reveal the one
        // concerned, or the user could not correct it.
        QVERIFY(!edit->isHidden());
    }

    // The search's reach: targets, their rate and the window's cap. A refused entry is
    // named, the field gets the focus and nothing of the group is stored.
    void searchReach_data()
    {
        // An empty "named" column marks an accepted row. The "stored" column cannot serve for
        // that, because an empty target list is both accepted and stored as empty text.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::addColumn<QString>("named");  // in the message when refused
        const int targets = IDC_APPSET_TARGETS;
        // Blanks at the ends are removed and runs of blanks become one, but the blank before the
        // comma stays.
        QTest::newRow("targets") << targets << " 10.9.0.7 ,  10.9.1.0/24 "
                                 << "10.9.0.7 , 10.9.1.0/24" << QString();
        QTest::newRow("no targets") << targets << ""
                                    << "" << QString();
        // The message must name the entry at fault, "nonsense", although a valid one comes first
        // in the field.
        QTest::newRow("garbage") << targets << "10.9.0.7, nonsense" << QString() << "nonsense";
        QTest::newRow("larger than /16") << targets << "10.0.0.0/8" << QString() << "10.0.0.0/8";
        QTest::newRow("multicast") << targets << "224.0.0.1" << QString() << "224.0.0.1";
        // Refused only because searchReach() puts this address into the fixture as the PC's own.
        QTest::newRow("PC address") << targets << "192.168.1.10" << QString() << "192.168.1.10";
        QTest::newRow("rate 9") << int(IDC_APPSET_TARGET_RATE) << "9" << QString() << "送信レート";
        QTest::newRow("rate 1000") << int(IDC_APPSET_TARGET_RATE) << "1000"
                                   << "1000" << QString();
        QTest::newRow("cap 0") << int(IDC_APPSET_MAX_DEVICES) << "0" << QString() << "最大検出台数";
        QTest::newRow("cap 1024") << int(IDC_APPSET_MAX_DEVICES) << "1024"
                                  << "1024" << QString();
        // The largest accepted cap is 1024, one less than this. The rows with 0 and 1025 lie just
        // outside the range on either side.
        QTest::newRow("cap 1025") << int(IDC_APPSET_MAX_DEVICES) << "1025" << QString()
                                  << "最大検出台数";
    }
    void searchReach()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QFETCH(QString, named);
        // addressTable() now succeeds with one row, which gives the dialog a PC address to compare
        // the targets with.
        HostAddrRow pc;
        pc.address = Ipv4Address(192, 168, 1, 10);
        m_fixture.rows = {pc};
        const ToolSettingKey &key = field == IDC_APPSET_TARGETS       ? SettingKey::SearchTargets
                                    : field == IDC_APPSET_TARGET_RATE ? SettingKey::TargetRate
                                                                      : SettingKey::MaxDevices;
        DlgAppSetting dialog(testContext());
        dialog.show();
        // With an empty store the fields show the defaults, a rate of 200 and a cap of 16. In each
        // row the two fields left alone therefore hold valid values.
        QCOMPARE(control<QLineEdit>(dialog, IDC_APPSET_TARGET_RATE)->text(), QStringLiteral("200"));
        QCOMPARE(control<QLineEdit>(dialog, IDC_APPSET_MAX_DEVICES)->text(), QStringLiteral("16"));
        setField(dialog, field, text);
        clickOk(dialog);
        const auto shown = MessageBoxService::takeShown();
        if (named.isEmpty()) {
            QVERIFY(shown.isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // Targets are stored as text, the rate and the cap as numbers, so the key's kind
            // decides how to read it back for a comparison as text.
            QCOMPARE(key.kind == ToolSettingKey::Kind::Text ? key.readText()
                                                            : QString::number(key.read(-99)),
                     stored);
            return;
        }
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(named), qPrintable(shown[0].text));
        QVERIFY(dialog.isVisible());
        QVERIFY(SettingKey::SearchTargets.readText().isEmpty());
        auto *edit = control<QLineEdit>(dialog, field);
        QCOMPARE(dialog.focusWidget(), edit);
    }

    // OK works through the fields in order and stores each step as it goes: adapter, send count,
    // delay, receive count. The delay of 15 stops it, so the first two are kept and the last two
    // are not. The receive count of 999 is also out of range, but a single box shows that it was
    // not reached.
    void refusedDelayKeepsTheEarlierSteps()
    {
        DlgAppSetting dialog(testContext());
        dialog.show();
        choose(dialog, 1);
        setField(dialog, IDC_APPSET_SEND_COUNT, QStringLiteral("33"));
        setField(dialog, IDC_APPSET_RECV_DELAY, QStringLiteral("15"));
        setField(dialog, IDC_APPSET_RECV_COUNT, QStringLiteral("999"));
        clickOk(dialog);
        QCOMPARE(MessageBoxService::takeShown().size(), 1);
        QVERIFY(dialog.isVisible());
        const QVariantMap keys = storedKeys();
        QCOMPARE(keys.value(QStringLiteral("ALL_HOST_SCAN")).toInt(), 0);
        QCOMPARE(keys.value(QStringLiteral("HOST_ADAPTERNAME")).toString(), QStringLiteral("eth0"));
        QCOMPARE(keys.value(QStringLiteral("MaxSendCmdLoopCount")).toInt(), 33);
        QCOMPARE(testContext().settings.MaxSendCmdLoopCount, 33);
        QVERIFY(!keys.contains(QStringLiteral("RecvDelay_msec")));
        QVERIFY(!keys.contains(QStringLiteral("MaxRecvLoopCount")));
    }

    // A stored count beyond the limit of 60 is loaded as it is, both into the field and into the
    // context, and is not clamped. The range is enforced on OK, even for a value the user has not
    // touched.
    void storedOutOfRangeCountIsShownAndRefused()
    {
        SettingKey::MaxSendCmdLoopCount.write(100);
        DlgAppSetting dialog(testContext());
        dialog.show();
        QCOMPARE(control<QLineEdit>(dialog, IDC_APPSET_SEND_COUNT)->text(), QStringLiteral("100"));
        QCOMPARE(testContext().settings.MaxSendCmdLoopCount, 100);
        clickOk(dialog);
        QCOMPARE(MessageBoxService::takeShown().size(), 1);
        QVERIFY(dialog.isVisible());
        setField(dialog, IDC_APPSET_SEND_COUNT, QStringLiteral("60"));
        clickOk(dialog);
        QVERIFY(MessageBoxService::takeShown().isEmpty());
        QCOMPARE(SettingKey::MaxSendCmdLoopCount.read(), 60);
    }

    // The stored numbers differ from the defaults 10, 20 and 60, so the fields must visibly
    // change. Comparing the complete key maps also catches a key added by mistake.
    void defaultsThenCancelStoreNothing()
    {
        SettingKey::MaxSendCmdLoopCount.write(7);
        SettingKey::RecvDelay_msec.write(50);
        SettingKey::MaxRecvLoopCount.write(90);
        const QVariantMap before = storedKeys();
        DlgAppSetting dialog(testContext());
        dialog.show();
        control<QPushButton>(dialog, IDC_APPSET_DEFAULTS)->click();
        QCOMPARE(control<QLineEdit>(dialog, IDC_APPSET_SEND_COUNT)->text(), QStringLiteral("10"));
        QCOMPARE(control<QLineEdit>(dialog, IDC_APPSET_RECV_DELAY)->text(), QStringLiteral("20"));
        QCOMPARE(control<QLineEdit>(dialog, IDC_APPSET_RECV_COUNT)->text(), QStringLiteral("60"));
        control<QPushButton>(dialog, IDC_CANCEL)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(storedKeys(), before);
    }

    // Nine right double clicks are not enough and the tenth is. The left one in between neither
    // counts nor starts the count again, and five more do not hide the fields.
    void tenRightDoubleClicksShowTheExtendedFields()
    {
        {
            DlgAppSetting dialog(testContext());
            dialog.show();
            rightDoubleClicks(dialog, 9);
            QVERIFY(!extendedShown(dialog));
            QTest::mouseDClick(&dialog, Qt::LeftButton, {}, QPoint(4, 4));
            QVERIFY(!extendedShown(dialog));
            rightDoubleClicks(dialog, 1);
            QVERIFY(extendedShown(dialog));
            rightDoubleClicks(dialog, 5);
            QVERIFY(extendedShown(dialog));
        }
        // The switch is remembered in the context only. A dialog opened later in the same run
        // starts extended, while the settings file has no such key.
        QCOMPARE(testContext().settings.APP_SETTING_OPTION1, 1);
        QVERIFY(!storedKeys().contains(QStringLiteral("APP_SETTING_OPTION1")));
        DlgAppSetting next(testContext());
        QVERIFY(extendedShown(next));
    }

    // The new adapter is added while the dialog is open and appears only through the rescan. It is
    // item 3 in the combo box but position 4 in the adapter list, since two adapters are skipped.
    void rescanReadsTheAdaptersAgain()
    {
        DlgAppSetting dialog(testContext());
        dialog.show();
        m_fixture.adapters.push_back(adapter("eth2", "USB Ethernet", AdapterRecord::TypeEthernet,
                                             Ipv4Address(172, 16, 0, 2)));
        control<QPushButton>(dialog, IDC_APPSET_RESCAN)->click();
        // Exactly one pause of the dialog's own length must have been requested; the recorder in
        // init() returned from it at once.
        QCOMPARE(m_pauses, QList<int>{DlgAppSetting::RESCAN_PAUSE_MS});
        auto *choice = control<QComboBox>(dialog, IDC_APPSET_ADAPTERS);
        QCOMPARE(choice->count(), 4);
        QCOMPARE(choice->itemData(3).toInt(), 4);
        QVERIFY(choice->isEnabled());
    }

    // Removes the recorder so that the real pause runs. The time is taken right after click()
    // returns, so the pause has to happen inside that call.
    void rescanPausesForASecond()
    {
        m_seams.setRescanPause(nullptr);
        DlgAppSetting dialog(testContext());
        dialog.show();
        QElapsedTimer timer;
        timer.start();
        control<QPushButton>(dialog, IDC_APPSET_RESCAN)->click();
        const qint64 elapsed = timer.elapsed();
        QVERIFY2(elapsed >= 1000 && elapsed < 3000, qPrintable(QString::number(elapsed)));
    }

    // Saves a picture of the dialog with a matched adapter and the extended fields showing. The
    // option is set before construction because the dialog reads it there.
    void screenshot()
    {
        SettingKey::ALL_HOST_SCAN.write(0);
        SettingKey::HOST_ADAPTERNAME.writeText(QStringLiteral("eth0"));
        SettingKey::HOST_IP.writeText(QStringLiteral("192.168.1.10"));
        SettingKey::HOST_DESC.writeText(QStringLiteral("Intel Ethernet"));
        testContext().settings.APP_SETTING_OPTION1 = 1;
        DlgAppSetting dialog(testContext());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The folder comes from the environment, with the system's temporary directory as the
        // fallback. mkpath() also succeeds when the folder already exists.
        const QString folder = qEnvironmentVariable("NQ48_BINARY_DIR", QDir::tempPath()) +
                               QStringLiteral("/screenshots");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(dialog.grab().save(folder + QStringLiteral("/appsetting.png")));
    }

private:
    // m_seams is given a pointer to m_fixture and a callback that appends to m_pauses. Declared
    // last, it is destroyed first, before the things it refers to.
    FixtureAdapters m_fixture;
    QList<int> m_pauses;
    WidgetSeams m_seams;
};

// QTEST_MAIN creates a full application object, which the widgets of the dialog need; a guiless
// main would not do here.
QTEST_MAIN(TestAppSetting)
#include "tst_appsetting.moc"
