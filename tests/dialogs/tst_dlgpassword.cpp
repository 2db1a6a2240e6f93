/*
 * Runs DlgPassword modally and checks the password bytes it hands out, the narrowing to one device
 * or one MAC address, and what it leaves in the settings and the vault. init() gives each test
 * empty settings, recorded message boxes and a fresh FakeVault. Tests of a remembered password
 * fill the settings and, where needed, the vault before the dialog opens, and look at both again
 * after it has closed. On OK the password is checked and stored first and the address is checked
 * after it, so a refused address still leaves the password settings changed.
 */
#include "AddressToString.h"
#include "DialogTestSupport.h"
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "core/settings/ToolSettings.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/controls/CMACAddrEdit.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/controls/PasswordEdit.h"
#include "widgets/dialogs/DlgPassword.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/PasswordVault.h"
#include "widgets/platform/PasswordVaultMemory.h"
#include "widgets/res/PasswordTemplate.h"
#include "widgets/res/StringTable.h"

#include <QCheckBox>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using Mac = MacAddress;
Q_DECLARE_METATYPE(Mac)

namespace {
const QString kAppTitle = QStringLiteral("Pluvo NQ48 Configuration Tool");
const QString kTooLong = QStringLiteral("指定可能な文字数は８文字までです。");
const QString kNotAscii = QStringLiteral("指定可能な文字は半角の英数字と記号です。");
const QString kNotProtected = QStringLiteral(
    "パスワードを保護して保存する機能が利用できないため、パスワードは保存されませんでした。");
// This text stands in the SavePassword setting while the password itself lies in the vault under
// kVaultKey. Other text in that setting is taken as an old password in clear.
const QString kMarker = QString::fromLatin1(DlgPassword::VAULT_MARKER);
const QString kVaultKey = QString::fromLatin1(DlgPassword::VAULT_KEY);

// An in-memory vault; "available" false plays a machine without a protection service.
class FakeVault : public PasswordVault
{
public:
    // A missing key gives NotFound with an empty secret. An unavailable vault gives a default
    // ReadResult, whatever the entries hold.
    ReadResult read(const QString &key) override
    {
        if (!available)
            return {};
        if (!entries.contains(key))
            return {Status::NotFound, {}};
        return {Status::Ok, entries.value(key)};
    }
    Status write(const QString &key, const QString &secret) override
    {
        if (!available)
            return Status::Unavailable;
        // A second write under the same key replaces the earlier secret.
        entries.insert(key, secret);
        return Status::Ok;
    }
    // Removing a key that is not there is Ok as well, the same answer that
    // redirectedStoreGetsAVaultInMemory() expects from the vault in memory.
    Status remove(const QString &key) override
    {
        if (!available)
            return Status::Unavailable;
        entries.remove(key);
        return Status::Ok;
    }

    // Turning this off hides the entries without erasing them, and a test may switch it between
    // two dialogs.
    bool available = true;
    QHash<QString, QString> entries;
};

// Tells a key that was never written from one stored as 0, which reading the value alone would not
// show. The group is added here: "SaveFlag" is looked up as "Setting/SaveFlag".
bool storeHas(const char *key)
{
    QSettings settings(TestSupport::settingsFile(), QSettings::IniFormat);
    return settings.contains(QStringLiteral("Setting/") + QLatin1String(key));
}

// Returns the raw file, so a password in clear is found under whatever key it was written. A file
// that cannot be opened gives an empty array, which the callers take as nothing stored.
QByteArray storeFileContents()
{
    QFile file(TestSupport::settingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

using namespace DialogTestSupport;

class TestDlgPassword : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void opensWithItsTextsAndLook();
    void emptyPasswordIsEightBlanksAndRemembered();
    void passwordBytes_data();
    void passwordBytes();
    void refusedPasswordWritesNothing_data();
    void refusedPasswordWritesNothing();
    void narrowing_data();
    void narrowing();
    void refusedMacKeepsThePasswordSettings_data();
    void refusedMacKeepsThePasswordSettings();
    void openingVisibilityAndFocus_data();
    void openingVisibilityAndFocus();
    void reTickingMacFilterRestoresTheInput();
    void showCharacters();
    void forgetThenCancel();
    void clearedSaveBoxLeavesThePasswordButDoesNotShowIt();
    void legacyClearTextIsAcceptedAndReplaced();
    void withoutAVaultNothingIsRememberedInClear();
    void unreadableVaultOpensEmpty();
    void cancelAndEscapeStoreNothing();
    void redirectedStoreGetsAVaultInMemory();

private:
    // The seams are given the address of this vault. It is declared before them and therefore
    // destroyed after them.
    FakeVault m_vault;
    WidgetSeams m_seams;
};

void TestDlgPassword::init()
{
    TestSupport::clearSettings();
    m_seams.scriptMessageBoxes();
    m_seams.setAppTitle(kAppTitle);
    // The assignment brings back both the entries and the available flag, while the address handed
    // to the seams stays the same.
    m_vault = FakeVault();
    m_seams.setPasswordVault(&m_vault);
}

// QTest calls this after a failed test too, so the seams are reset in either case.
void TestDlgPassword::cleanup()
{
    m_seams.reset();
}

void TestDlgPassword::opensWithItsTextsAndLook()
{
    DlgPassword dialog;
    const int result = runModal(dialog, [&dialog] {
        QCOMPARE(ctl<CStaticEx>(dialog, IDC_PWD_CAPTION)->text(),
                 StringTable::load(IDS_PASSWORD_CAPTION));
        QCOMPARE(ctl<CStaticEx>(dialog, IDC_PWD_CAPTION)->textColor(), QColor(223, 216, 242));
        QVERIFY(ctl<CStaticEx>(dialog, IDC_PWD_CAPTION)->isTransparent());
        QCOMPARE(ctl<QPushButton>(dialog, IDC_OK)->text(), StringTable::load(IDS_SEARCH_EXECUTE));
        QVERIFY(ctl<QPushButton>(dialog, IDC_OK)->isDefault());
        QCOMPARE(dialog.palette().color(QPalette::Window), QColor(104, 120, 92));
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(ctl<QPushButton>(dialog, IDC_OK)->font().weight(), QFont::DemiBold);
        QVERIFY(ctl<CMACAddrEdit>(dialog, IDC_PWD_MAC)->font().fixedPitch());
        // With empty settings there is nothing to fill in: the field opens empty, with its
        // characters hidden and the focus on it.
        QCOMPARE(ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->text(), QString());
        QVERIFY(!ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->showsCharacters());
        QCOMPARE(dialog.focusWidget(), ctl<QWidget>(dialog, IDC_PWD_EDIT));
        click(dialog, IDC_CANCEL);
    });
    QCOMPARE(result, int(IDC_CANCEL));
}

// Pressing OK on an empty field means a password of eight blanks. The second dialog shows that the
// blanks come back as a remembered password and not as an empty field.
void TestDlgPassword::emptyPasswordIsEightBlanksAndRemembered()
{
    {
        DlgPassword dialog;
        const int result = runModal(dialog, [&dialog] {
            click(dialog, IDC_PWD_SAVE);
            click(dialog, IDC_OK);
        });
        QCOMPARE(result, int(IDC_OK));
        QCOMPARE(dialog.password(), QByteArray("        "));
    }
    QCOMPARE(SettingKey::SaveFlag.read(), 1);
    QCOMPARE(SettingKey::SavePassword.readText(), kMarker);
    // The vault gets the eight blanks, not an empty string. A short password is stored as typed:
    // "pw" stays two characters in refusedMacKeepsThePasswordSettings().
    QCOMPARE(m_vault.entries.value(kVaultKey), QStringLiteral("        "));

    DlgPassword again;
    runModal(again, [&again] {
        auto *field = ctl<PasswordEdit>(again, IDC_PWD_EDIT);
        QCOMPARE(field->text(), QStringLiteral("        "));
        QVERIFY(!field->showsCharacters());
        // The cursor stands at the start with nothing selected, so the first key typed does not
        // wipe the remembered text.
        QCOMPARE(field->cursorPosition(), 0);
        QVERIFY(!field->hasSelectedText());
        QVERIFY(ctl<QCheckBox>(again, IDC_PWD_SAVE)->isChecked());
        click(again, IDC_CANCEL);
    });
    // Blanks are a valid password, so neither dialog raised a message.
    QVERIFY(MessageBoxService::takeShown().isEmpty());
}

void TestDlgPassword::passwordBytes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("eight") << QStringLiteral("12345678") << QByteArray("12345678");
    // The result is filled with blanks to 8 bytes: 3 letters and 5 blanks here.
    QTest::newRow("three plus five blanks") << QStringLiteral("abc") << QByteArray("abc     ");
    QTest::newRow("case kept") << QStringLiteral("AbC") << QByteArray("AbC     ");
    QTest::newRow("blanks and symbols") << QStringLiteral(" a~!") << QByteArray(" a~!    ");
    QTest::newRow("eight blanks typed") << QStringLiteral("        ") << QByteArray("        ");
}

void TestDlgPassword::passwordBytes()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    DlgPassword dialog;
    const int result = runModal(dialog, [&dialog, typed] {
        auto *field = ctl<PasswordEdit>(dialog, IDC_PWD_EDIT);
        QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), typed);
        click(dialog, IDC_OK);
    });
    QCOMPARE(result, int(IDC_OK));
    QCOMPARE(dialog.password(), bytes);
    QCOMPARE(dialog.password().size(), 8);
    QVERIFY(MessageBoxService::takeShown().isEmpty());
    // The save box was not ticked, so OK leaves the flag at 0 and writes no SavePassword key.
    QCOMPARE(SettingKey::SaveFlag.read(), 0);
    QVERIFY(!storeHas("SavePassword"));
}

void TestDlgPassword::refusedPasswordWritesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("nine") << QStringLiteral("123456789") << kTooLong;
    // Nine characters outside ASCII break both rules. The message about the length wins, so the
    // length must be checked first.
    QTest::newRow("nine non-ASCII: length first")
        << QStringLiteral("パスワードパスワー") << kTooLong;
    QTest::newRow("Japanese") << QStringLiteral("パスワード") << kNotAscii;
    QTest::newRow("accented") << QStringLiteral("abcé") << kNotAscii;
    // These are digits, but not the ASCII ones, and they would not fit one byte each.
    QTest::newRow("full-width digit") << QStringLiteral("１２３") << kNotAscii;
    // A tab is ASCII but not a printable character, and it gets the same message as a letter
    // outside ASCII.
    QTest::newRow("control character") << QStringLiteral("ab\tc") << kNotAscii;
}

void TestDlgPassword::refusedPasswordWritesNothing()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    DlgPassword dialog;
    const int result = runModal(dialog, [&dialog, typed, message] {
        auto *field = ctl<PasswordEdit>(dialog, IDC_PWD_EDIT);
        // The text is set in one go because a typed tab would move the focus instead of entering
        // the field.
        field->setText(typed);
        // Both boxes are ticked so that a store made in spite of the refusal would leave keys
        // behind for the checks at the end.
        click(dialog, IDC_PWD_SAVE);
        click(dialog, IDC_PWD_SHOW);
        click(dialog, IDC_OK);
        QVERIFY(dialog.isVisible());
        const auto shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, message);
        QCOMPARE(shown[0].caption, kAppTitle);
        QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(dialog.focusWidget(), field);
        // The refused text is selected as a whole, so typing again replaces it.
        QCOMPARE(field->selectedText(), typed);
        click(dialog, IDC_CANCEL);
    });
    QCOMPARE(result, int(IDC_CANCEL));
    // The keys must be absent altogether; a SaveFlag stored as 0 would fail here as well.
    QVERIFY(!storeHas("SaveFlag"));
    QVERIFY(!storeHas("SavePassword"));
    QVERIFY(!storeHas("PasswordShow"));
    QVERIFY(m_vault.entries.isEmpty());
}

void TestDlgPassword::narrowing_data()
{
    QTest::addColumn<int>("oneDevice");
    QTest::addColumn<int>("searchMac");
    QTest::addColumn<Mac>("input");
    QTest::addColumn<QString>("typedMac"); // empty: left as opened
    QTest::addColumn<Mac>("result");

    const Mac input{{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}};
    // Without both boxes ticked the address comes back as zero, even though one was set before
    // opening.
    QTest::newRow("neither") << 0 << 0 << input << QString() << Mac{};
    QTest::newRow("one device only") << 1 << 0 << input << QString() << Mac{};
    // The MAC box hidden behind a cleared one-device box: flag kept, address neither
    // read nor checked.
    QTest::newRow("filter without one device") << 0 << 1 << Mac{} << QString() << Mac{};
    QTest::newRow("both, input kept") << 1 << 1 << input << QString() << input;
    QTest::newRow("both, FF:FF:FF:FF:FF:FE")
        << 1 << 1 << input << QStringLiteral("FF:FF:FF:FF:FF:FE")
        << Mac{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}};
    // The four missing bytes count as 0, which gives 12:34:00:00:00:00.
    QTest::newRow("both, shortened to 12:34")
        << 1 << 1 << input << QStringLiteral("12:34") << Mac{{0x12, 0x34, 0, 0, 0, 0}};
}

void TestDlgPassword::narrowing()
{
    QFETCH(int, oneDevice);
    QFETCH(int, searchMac);
    QFETCH(Mac, input);
    QFETCH(QString, typedMac);
    QFETCH(Mac, result);

    DlgPassword dialog;
    dialog.setMacAddress(input);
    // Both flags are set before runModal(), because the opening dialog derives its boxes and the
    // state of the MAC field from them.
    dialog.setOneDevice(oneDevice);
    dialog.setSearchMac(searchMac);
    const int code = runModal(dialog, [&dialog, typedMac] {
        if (!typedMac.isEmpty())
            ctl<CMACAddrEdit>(dialog, IDC_PWD_MAC)->setText(typedMac);
        click(dialog, IDC_OK);
    });
    QCOMPARE(code, int(IDC_OK));
    QVERIFY(MessageBoxService::takeShown().isEmpty());
    // The flags come back as they were set in each row; only the address depends on the two
    // together.
    QCOMPARE(dialog.oneDevice(), oneDevice);
    QCOMPARE(dialog.searchMac(), searchMac);
    QCOMPARE(dialog.macAddress(), result);
}

void TestDlgPassword::refusedMacKeepsThePasswordSettings_data()
{
    QTest::addColumn<QString>("typedMac");
    QTest::newRow("all zero") << QStringLiteral("00:00:00:00:00:00");
    QTest::newRow("all FF") << QStringLiteral("FF:FF:FF:FF:FF:FF");
    // The empty string is really put into the field here, unlike in narrowing(), where it means to
    // leave the field as opened.
    QTest::newRow("shortened to nothing") << QString();
}

void TestDlgPassword::refusedMacKeepsThePasswordSettings()
{
    QFETCH(QString, typedMac);
    DlgPassword dialog;
    dialog.setMacAddress({{1, 2, 3, 4, 5, 6}});
    dialog.setOneDevice(1);
    dialog.setSearchMac(1);
    const int code = runModal(dialog, [&dialog, typedMac] {
        // A valid password is needed for OK to get as far as the address check.
        ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->setText(QStringLiteral("pw"));
        click(dialog, IDC_PWD_SAVE);
        ctl<CMACAddrEdit>(dialog, IDC_PWD_MAC)->setText(typedMac);
        click(dialog, IDC_OK);
        QVERIFY(dialog.isVisible());
        const auto shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, StringTable::load(IDS_INVALID_MAC_ADDRESS));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QCOMPARE(shown[0].caption, kAppTitle);
        click(dialog, IDC_CANCEL);
    });
    QCOMPARE(code, int(IDC_CANCEL));
    // The password settings were stored before the address was checked.
    QCOMPARE(SettingKey::SaveFlag.read(), 1);
    QCOMPARE(m_vault.entries.value(kVaultKey), QStringLiteral("pw"));
    // PasswordShow is written as well, although its box was not touched.
    QVERIFY(storeHas("PasswordShow"));
    // The refused address is not taken over; the getter still returns the one set before opening.
    QCOMPARE(dialog.macAddress(), (Mac{{1, 2, 3, 4, 5, 6}}));
}

void TestDlgPassword::openingVisibilityAndFocus_data()
{
    QTest::addColumn<int>("oneDevice");
    QTest::addColumn<int>("searchMac");
    QTest::addColumn<bool>("macVisible");
    QTest::addColumn<bool>("macEnabled");
    // Holds the control id of the field that should have the focus. The MAC field gets it only
    // when both flags are set.
    QTest::addColumn<int>("focus");
    // A hidden MAC field stays enabled. It is disabled only where it is visible and the filter box
    // is clear, as in the "one device" row.
    QTest::newRow("neither") << 0 << 0 << false << true << int(IDC_PWD_EDIT);
    QTest::newRow("filter only") << 0 << 1 << false << true << int(IDC_PWD_EDIT);
    QTest::newRow("one device") << 1 << 0 << true << false << int(IDC_PWD_EDIT);
    QTest::newRow("both") << 1 << 1 << true << true << int(IDC_PWD_MAC);
}

void TestDlgPassword::openingVisibilityAndFocus()
{
    QFETCH(int, oneDevice);
    QFETCH(int, searchMac);
    QFETCH(bool, macVisible);
    QFETCH(bool, macEnabled);
    QFETCH(int, focus);
    DlgPassword dialog;
    dialog.setMacAddress({{0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}});
    dialog.setOneDevice(oneDevice);
    dialog.setSearchMac(searchMac);
    runModal(dialog, [&] {
        auto *mac = ctl<CMACAddrEdit>(dialog, IDC_PWD_MAC);
        // isVisible() is true only for a control whose dialog is on screen, so these checks have
        // to run inside the loop.
        QCOMPARE(mac->isVisible(), macVisible);
        QCOMPARE(ctl<QCheckBox>(dialog, IDC_PWD_MAC_FILTER)->isVisible(), macVisible);
        QCOMPARE(mac->isEnabled(), macEnabled);
        // The address is filled in even when the field is hidden.
        QCOMPARE(mac->text(), QStringLiteral("AA:BB:CC:DD:EE:FF"));
        // Both fields are found as QLineEdit, so the same checks serve the password and the MAC
        // field.
        auto *focused = ctl<QLineEdit>(dialog, focus);
        QCOMPARE(dialog.focusWidget(), focused);
        QCOMPARE(focused->cursorPosition(), 0);
        QVERIFY(!focused->hasSelectedText());
        click(dialog, IDC_CANCEL);
    });
}

void TestDlgPassword::reTickingMacFilterRestoresTheInput()
{
    DlgPassword dialog;
    dialog.setMacAddress({{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}});
    dialog.setOneDevice(1);
    dialog.setSearchMac(1);
    runModal(dialog, [&dialog] {
        auto *mac = ctl<CMACAddrEdit>(dialog, IDC_PWD_MAC);
        mac->setCursorPosition(0);
        // The two keys overwrite the first byte in place: 00 becomes AB.
        QTest::keyClicks(mac, QStringLiteral("ab"));
        QCOMPARE(mac->text(), QStringLiteral("AB:11:22:33:44:55"));

        // Clearing the filter only disables the field and keeps the edited text.
        click(dialog, IDC_PWD_MAC_FILTER);
        QVERIFY(!mac->isEnabled());
        QCOMPARE(mac->text(), QStringLiteral("AB:11:22:33:44:55"));

        // Ticking it again brings back the address given to setMacAddress(), so the typed AB is
        // lost, and moves the cursor and the focus to the field.
        click(dialog, IDC_PWD_MAC_FILTER);
        QVERIFY(mac->isEnabled());
        QCOMPARE(mac->text(), QStringLiteral("00:11:22:33:44:55"));
        QCOMPARE(mac->cursorPosition(), 0);
        QCOMPARE(dialog.focusWidget(), mac);

        // Clearing the one-device box hides both; ticking it again runs the filter rule.
        click(dialog, IDC_PWD_ONE_DEVICE);
        QVERIFY(!mac->isVisible());
        QVERIFY(!ctl<QCheckBox>(dialog, IDC_PWD_MAC_FILTER)->isVisible());
        click(dialog, IDC_PWD_ONE_DEVICE);
        QVERIFY(mac->isVisible());
        // The filter box kept its tick while it was hidden, so the field comes back enabled.
        QVERIFY(mac->isEnabled());
        click(dialog, IDC_CANCEL);
    });
}

void TestDlgPassword::showCharacters()
{
    // The setting has to be in place before the dialog is built, since the box and the field take
    // their first state from it.
    SettingKey::PasswordShow.write(1);
    DlgPassword dialog;
    const int code = runModal(dialog, [&dialog] {
        auto *field = ctl<PasswordEdit>(dialog, IDC_PWD_EDIT);
        QVERIFY(ctl<QCheckBox>(dialog, IDC_PWD_SHOW)->isChecked());
        QVERIFY(field->showsCharacters());
        // The click acts on the field at once and gives it the focus back, but the setting is
        // checked only after OK.
        click(dialog, IDC_PWD_SHOW);
        QVERIFY(!field->showsCharacters());
        QCOMPARE(dialog.focusWidget(), field);
        click(dialog, IDC_OK);
    });
    QCOMPARE(code, int(IDC_OK));
    QCOMPARE(SettingKey::PasswordShow.read(), 0);
}

void TestDlgPassword::forgetThenCancel()
{
    // A remembered password has three parts: the flag, the marker in the settings and the secret
    // in the vault. The test plants them all to see each one go.
    SettingKey::SaveFlag.write(1);
    SettingKey::SavePassword.writeText(kMarker);
    m_vault.entries.insert(kVaultKey, QStringLiteral("pw"));
    DlgPassword dialog;
    const int code = runModal(dialog, [&dialog] {
        auto *field = ctl<PasswordEdit>(dialog, IDC_PWD_EDIT);
        QCOMPARE(field->text(), QStringLiteral("pw"));
        QVERIFY(ctl<QCheckBox>(dialog, IDC_PWD_SAVE)->isChecked());
        // Forgetting takes effect with the click, so the Cancel that follows does not bring
        // anything back.
        click(dialog, IDC_PWD_FORGET);
        QVERIFY(!ctl<QCheckBox>(dialog, IDC_PWD_SAVE)->isChecked());
        // The text stays in the field and could still be used for this search.
        QCOMPARE(field->text(), QStringLiteral("pw"));
        click(dialog, IDC_CANCEL);
    });
    QCOMPARE(code, int(IDC_CANCEL));
    QCOMPARE(SettingKey::SaveFlag.read(), 0);
    QVERIFY(!storeHas("SavePassword"));
    QVERIFY(m_vault.entries.isEmpty());
}

// Clearing the box and pressing OK turns off the flag only. The marker and the vault entry remain,
// unlike after the forget button in forgetThenCancel().
void TestDlgPassword::clearedSaveBoxLeavesThePasswordButDoesNotShowIt()
{
    SettingKey::SaveFlag.write(1);
    SettingKey::SavePassword.writeText(kMarker);
    m_vault.entries.insert(kVaultKey, QStringLiteral("pw"));
    {
        DlgPassword dialog;
        runModal(dialog, [&dialog] {
            click(dialog, IDC_PWD_SAVE);
            click(dialog, IDC_OK);
        });
        // The password read from the vault is used for this search, with 6 blanks added to its 2
        // characters.
        QCOMPARE(dialog.password(), QByteArray("pw      "));
    }
    QCOMPARE(SettingKey::SaveFlag.read(), 0);
    QCOMPARE(SettingKey::SavePassword.readText(), kMarker);
    QCOMPARE(m_vault.entries.value(kVaultKey), QStringLiteral("pw"));

    DlgPassword again;
    runModal(again, [&again] {
        // The flag decides on opening: with 0 the field stays empty although the vault still holds
        // "pw".
        QCOMPARE(ctl<PasswordEdit>(again, IDC_PWD_EDIT)->text(), QString());
        QVERIFY(!ctl<QCheckBox>(again, IDC_PWD_SAVE)->isChecked());
        click(again, IDC_CANCEL);
    });
}

void TestDlgPassword::legacyClearTextIsAcceptedAndReplaced()
{
    SettingKey::SaveFlag.write(1);
    // Text other than the marker counts as the password itself, so the field shows it without
    // asking for a vault entry.
    SettingKey::SavePassword.writeText(QStringLiteral("old1pw"));
    DlgPassword dialog;
    const int code = runModal(dialog, [&dialog] {
        QCOMPARE(ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->text(), QStringLiteral("old1pw"));
        click(dialog, IDC_OK);
    });
    QCOMPARE(code, int(IDC_OK));
    QCOMPARE(dialog.password(), QByteArray("old1pw  "));
    // OK moves the password to the vault and writes the marker over the clear text. The raw file
    // is searched afterwards, so a copy under another key would be noticed too.
    QCOMPARE(SettingKey::SavePassword.readText(), kMarker);
    QCOMPARE(m_vault.entries.value(kVaultKey), QStringLiteral("old1pw"));
    QVERIFY(!storeFileContents().contains("old1pw"));
}

void TestDlgPassword::withoutAVaultNothingIsRememberedInClear()
{
    m_vault.available = false;
    // An old password in clear is planted without its flag. It has to vanish although the new one
    // cannot be stored.
    SettingKey::SavePassword.writeText(QStringLiteral("legacy"));
    DlgPassword dialog;
    const int code = runModal(dialog, [&dialog] {
        ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->setText(QStringLiteral("secret"));
        click(dialog, IDC_PWD_SAVE);
        click(dialog, IDC_OK);
    });
    // The search goes on; only the remembering failed, and the user was told.
    QCOMPARE(code, int(IDC_OK));
    QCOMPARE(dialog.password(), QByteArray("secret  "));
    const auto shown = MessageBoxService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, kNotProtected);
    QCOMPARE(shown[0].caption, kAppTitle);
    QCOMPARE(shown[0].icon, QMessageBox::Warning);
    // The flag ends at 0 despite the ticked box, so the next opening does not claim a remembered
    // password.
    QCOMPARE(SettingKey::SaveFlag.read(), 0);
    QVERIFY(!storeHas("SavePassword"));
    const QByteArray contents = storeFileContents();
    QVERIFY(!contents.contains("secret"));
    QVERIFY(!contents.contains("legacy"));
}

// The flag and the marker promise a password that cannot be read. The field must then open empty,
// and the save box keeps its tick.
void TestDlgPassword::unreadableVaultOpensEmpty()
{
    SettingKey::SaveFlag.write(1);
    SettingKey::SavePassword.writeText(kMarker);
    m_vault.available = false;
    DlgPassword dialog;
    runModal(dialog, [&dialog] {
        QCOMPARE(ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->text(), QString());
        QVERIFY(ctl<QCheckBox>(dialog, IDC_PWD_SAVE)->isChecked());
        click(dialog, IDC_CANCEL);
    });
    // The marker never becomes a password.
    m_vault.available = true;
    // The vault answers now but has no entry, so read() gives NotFound and the field is empty
    // again.
    DlgPassword again;
    runModal(again, [&again] {
        QCOMPARE(ctl<PasswordEdit>(again, IDC_PWD_EDIT)->text(), QString());
        click(again, IDC_CANCEL);
    });
}

void TestDlgPassword::cancelAndEscapeStoreNothing()
{
    for (const bool escape : {false, true}) {
        DlgPassword dialog;
        const int code = runModal(dialog, [&dialog, escape] {
            // The field and three boxes are changed first, so a store made on leaving would show
            // up below.
            ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->setText(QStringLiteral("pw"));
            click(dialog, IDC_PWD_SAVE);
            click(dialog, IDC_PWD_SHOW);
            click(dialog, IDC_PWD_ONE_DEVICE);
            if (escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                click(dialog, IDC_CANCEL);
        });
        QCOMPARE(code, int(IDC_CANCEL));
    }
    // Not even a group header may be in the file. One check after the loop covers both ways of
    // leaving.
    QVERIFY(storeFileContents().trimmed().isEmpty());
    QVERIFY(m_vault.entries.isEmpty());
}

void TestDlgPassword::redirectedStoreGetsAVaultInMemory()
{
    // Taking the fake away makes the dialog fall back on defaultVault().
    m_seams.setPasswordVault(nullptr);
    PasswordVault &vault = PasswordVault::defaultVault();
    // The cast gives null for another kind of vault, so this fails if the default one is not held
    // in memory.
    QVERIFY(dynamic_cast<PasswordVaultMemory *>(&vault));
    QCOMPARE(vault.read(QStringLiteral("k")).status, PasswordVault::Status::NotFound);
    QCOMPARE(vault.write(QStringLiteral("k"), QStringLiteral("v")), PasswordVault::Status::Ok);
    QCOMPARE(vault.read(QStringLiteral("k")).secret, QStringLiteral("v"));
    QCOMPARE(vault.remove(QStringLiteral("k")), PasswordVault::Status::Ok);
    // The second remove finds no entry and still has to answer Ok.
    QCOMPARE(vault.remove(QStringLiteral("k")), PasswordVault::Status::Ok);

    // The dialog built without a vault uses it.
    {
        DlgPassword dialog;
        runModal(dialog, [&dialog] {
            ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->setText(QStringLiteral("mem"));
            click(dialog, IDC_PWD_SAVE);
            click(dialog, IDC_OK);
        });
    }
    // The secret is read through the reference taken above, which shows that the dialog used this
    // same vault.
    QCOMPARE(vault.read(kVaultKey).secret, QStringLiteral("mem"));
    QCOMPARE(SettingKey::SavePassword.readText(), kMarker);
    // init() renews only m_vault, so the entry would otherwise stay behind in the default vault.
    vault.remove(kVaultKey);
}

QTEST_MAIN(TestDlgPassword)
#include "tst_dlgpassword.moc"
