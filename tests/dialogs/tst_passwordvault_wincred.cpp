// The password vault and the search password dialog against the Windows Credential
// Manager: under Wine, the one of the Wine prefix that tests/wine/nq48-wine-run made for
// this test alone.

#include "DialogTestSupport.h"
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "core/settings/ToolSettings.h"
#include "widgets/controls/PasswordEdit.h"
#include "widgets/dialogs/DlgPassword.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/PasswordVaultWinCred.h"
#include "widgets/res/PasswordTemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <cstdio>

namespace {
const QString kAppTitle = QStringLiteral("Pluvo NQ48 Configuration Tool");
// The settings file must hold this in place of the password after a save.
const QString kMarker = QString::fromLatin1(DlgPassword::VAULT_MARKER);
const QString kVaultKey = QString::fromLatin1(DlgPassword::VAULT_KEY);

// Looks for the key itself under the group Setting. An empty value would still count as present,
// so a false result means the entry is really gone.
bool storeHas(const char *key)
{
    QSettings settings(TestSupport::settingsFile(), QSettings::IniFormat);
    return settings.contains(QStringLiteral("Setting/") + QLatin1String(key));
}

// The bytes as they stand in the file, to search for clear text outside the expected key too. An
// unreadable file gives an empty array.
QByteArray storeFileContents()
{
    QFile file(TestSupport::settingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
} // namespace

using namespace DialogTestSupport;

// Direct vault calls and dialogs work on the same m_vault, so each side can check what the other
// stored. init() clears the settings and the entry under kVaultKey before each case, which lets
// the cases run in any order.
class TestPasswordVaultWinCred : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        TestSupport::clearSettings();
        m_seams.scriptMessageBoxes();
        m_seams.setAppTitle(kAppTitle);
        // Forgets boxes from before this case, since cleanup() accepts none.
        MessageBoxService::takeShown();
        // Also Ok when there is no entry, as on the first run in a new prefix.
        QCOMPARE(m_vault.remove(kVaultKey), PasswordVault::Status::Ok);
    }
    // Fails the case if a message box came up that it did not take from the record.
    void cleanup() { QVERIFY(MessageBoxService::takeShown().isEmpty()); }

    void roundTrip_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::newRow("mixed case, blank and symbols") << QStringLiteral("aB3 #~_!");
        QTest::newRow("eight blanks") << QString(8, QLatin1Char(' '));
        QTest::newRow("one character") << QStringLiteral("x");
        QTest::newRow("eight characters") << QStringLiteral("12345678");
        QTest::newRow("leading and trailing blanks") << QStringLiteral(" pw ");
        // These characters have no Latin-1 form, so the row fails if the vault narrows the text to
        // single bytes on its way in or out.
        QTest::newRow("not Latin-1") << QStringLiteral("パス");
    }
    void roundTrip()
    {
        QFETCH(QString, secret);
        // Written over an older entry, as a changed password is.
        QCOMPARE(m_vault.write(kVaultKey, QStringLiteral("previous")), PasswordVault::Status::Ok);
        QCOMPARE(m_vault.write(kVaultKey, secret), PasswordVault::Status::Ok);
        // Must give the second value; "previous" would mean that the manager kept the older entry.
        const PasswordVault::ReadResult result = m_vault.read(kVaultKey);
        QCOMPARE(result.status, PasswordVault::Status::Ok);
        QCOMPARE(result.secret, secret);
    }

    void removeAndMissingEntry()
    {
        QCOMPARE(m_vault.write(kVaultKey, QStringLiteral("gone")), PasswordVault::Status::Ok);
        QCOMPARE(m_vault.remove(kVaultKey), PasswordVault::Status::Ok);
        const PasswordVault::ReadResult result = m_vault.read(kVaultKey);
        // The status tells a missing entry from a manager that refuses, which gives Unavailable;
        // the secret is empty here.
        QCOMPARE(result.status, PasswordVault::Status::NotFound);
        QCOMPARE(result.secret, QString());
        // Removing what is not there is no failure.
        QCOMPARE(m_vault.remove(kVaultKey), PasswordVault::Status::Ok);
        QCOMPARE(m_vault.read(QStringLiteral("never written")).status,
                 PasswordVault::Status::NotFound);
    }

    // Uses one key under two service names. The other vault must find nothing before its own
    // write, and that write must not replace "mine".
    void servicesKeepTheirOwnEntries()
    {
        PasswordVaultWinCred other(QStringLiteral("NQ48ConfigTool-other"));
        QCOMPARE(m_vault.write(kVaultKey, QStringLiteral("mine")), PasswordVault::Status::Ok);
        QCOMPARE(other.read(kVaultKey).status, PasswordVault::Status::NotFound);
        QCOMPARE(other.write(kVaultKey, QStringLiteral("theirs")), PasswordVault::Status::Ok);
        QCOMPARE(m_vault.read(kVaultKey).secret, QStringLiteral("mine"));
        // init() clears only the entry of m_vault. Left behind, this one would break the NotFound
        // check above on the next run in the same prefix.
        QCOMPARE(other.remove(kVaultKey), PasswordVault::Status::Ok);
    }

    void refusedWriteIsUnavailable()
    {
        // A target name longer than the manager takes: the manager refuses.
        const QString tooLong(40000, QLatin1Char('k'));
        // The refusal must come back as a status that the caller can act on.
        QCOMPARE(m_vault.write(tooLong, QStringLiteral("x")), PasswordVault::Status::Unavailable);
    }

    void dialogRemembersThroughTheManager_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("remembered");
        QTest::newRow("typed password") << QStringLiteral("Se cr3t!") << QStringLiteral("Se cr3t!");
        // Nothing typed counts as a password of eight blanks, so the remembered text differs from
        // the typed one in this row.
        QTest::newRow("empty field is eight blanks") << QString() << QString(8, QLatin1Char(' '));
    }
    void dialogRemembersThroughTheManager()
    {
        QFETCH(QString, typed);
        QFETCH(QString, remembered);
        // Has to come first: it does the saving that the checks of settings and vault below look
        // at.
        QCOMPARE(rememberWithDialog(typed), remembered);
        QCOMPARE(SettingKey::SaveFlag.read(), 1);
        QCOMPARE(SettingKey::SavePassword.readText(), kMarker);
        const PasswordVault::ReadResult inVault = m_vault.read(kVaultKey);
        QCOMPARE(inVault.status, PasswordVault::Status::Ok);
        QCOMPARE(inVault.secret, remembered);
        // Searching for an empty text would succeed in any file, so the row without typed text
        // skips this.
        if (!typed.isEmpty())
            QVERIFY(!storeFileContents().contains(typed.toLatin1()));
    }

    void forgetRemovesBoth()
    {
        // Saves through the dialog and checks the result, so that the entries found missing later
        // were there before.
        QCOMPARE(rememberWithDialog(QStringLiteral("forget1")), QStringLiteral("forget1"));
        DlgPassword dialog(nullptr, &m_vault);
        const int code = runModal(dialog, [&dialog] {
            click(dialog, IDC_PWD_FORGET);
            QVERIFY(!ctl<QCheckBox>(dialog, IDC_PWD_SAVE)->isChecked());
            // Leaving with Cancel shows that the forget button works at once and does not wait for
            // OK.
            click(dialog, IDC_CANCEL);
        });
        QCOMPARE(code, int(IDC_CANCEL));
        QCOMPARE(SettingKey::SaveFlag.read(), 0);
        QVERIFY(!storeHas("SavePassword"));
        QCOMPARE(m_vault.read(kVaultKey).status, PasswordVault::Status::NotFound);
    }

    // Clear text from the settings must appear in the field, and pressing OK without typing must
    // be enough to replace it with the marker and an entry in the vault.
    void legacyClearTextIsReplacedByTheMarker()
    {
        SettingKey::SaveFlag.write(1);
        SettingKey::SavePassword.writeText(QStringLiteral("old1pw"));
        DlgPassword dialog(nullptr, &m_vault);
        const int code = runModal(dialog, [&dialog] {
            QCOMPARE(ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->text(), QStringLiteral("old1pw"));
            click(dialog, IDC_OK);
        });
        QCOMPARE(code, int(IDC_OK));
        // Six characters and two blanks make the eight that password() returns; the vault gets the
        // text without the filling.
        QCOMPARE(dialog.password(), QByteArray("old1pw  "));
        QCOMPARE(SettingKey::SavePassword.readText(), kMarker);
        QCOMPARE(m_vault.read(kVaultKey).secret, QStringLiteral("old1pw"));
        QVERIFY(!storeFileContents().contains("old1pw"));
    }

private:
    // Types the text, ticks "パスワードを保存" and presses OK; returns what the next opening shows.
    QString rememberWithDialog(const QString &typed)
    {
        DlgPassword dialog(nullptr, &m_vault);
        const int code = runModal(dialog, [&dialog, typed] {
            ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->setText(typed);
            // Clicking a ticked box would clear it and the password would not be saved.
            if (!ctl<QCheckBox>(dialog, IDC_PWD_SAVE)->isChecked())
                click(dialog, IDC_PWD_SAVE);
            click(dialog, IDC_OK);
        });
        // Reports a wrong ending through the return value, where the caller's comparison fails and
        // prints the code.
        if (code != IDC_OK)
            return QStringLiteral("<dialog ended with %1>").arg(code);

        QString shown;
        DlgPassword next(nullptr, &m_vault);
        // QVERIFY returns from the lambda alone, so the text is copied out before the check can
        // end it.
        runModal(next, [&next, &shown] {
            shown = ctl<PasswordEdit>(next, IDC_PWD_EDIT)->text();
            QVERIFY(ctl<QCheckBox>(next, IDC_PWD_SAVE)->isChecked());
            // Cancel, since this dialog is only there to be looked at and should not save again.
            click(next, IDC_CANCEL);
        });
        return shown;
    }

    // The dialogs get its address, so it has to outlive them; as a member it lasts for the whole
    // run.
    PasswordVaultWinCred m_vault;
    WidgetSeams m_seams;
};

int main(int argc, char **argv)
{
    // Only a throwaway credential store may be written to (the Wine prefix of the test's
    // own), never the user's real one.
    if (!qEnvironmentVariableIsSet("NQ48_THROWAWAY_WINE_PREFIX")) {
        std::fputs("tst_passwordvault_wincred: needs the throwaway Wine prefix of "
                   "tests/wine/nq48-wine-run; skipped\n",
                   stderr);
        // Differs from 0, so that a run without the prefix is not taken for a pass.
        return 77;
    }
    // Must exist before the first dialog is built, and being declared first it is destroyed last.
    QApplication app(argc, argv);
    TestPasswordVaultWinCred test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_passwordvault_wincred.moc"
