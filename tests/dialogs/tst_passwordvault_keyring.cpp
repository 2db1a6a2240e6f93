// The password vault and the search password dialog against a real secret service: a
// gnome-keyring in a private D-Bus session that tests/keyring/run-with-keyring starts
// for this test alone.

#include "DialogTestSupport.h"
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "core/settings/ToolSettings.h"
#include "widgets/controls/PasswordEdit.h"
#include "widgets/dialogs/DlgPassword.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/PasswordVaultKeychain.h"
#include "widgets/res/PasswordTemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {
const QString kAppTitle = QStringLiteral("Pluvo NQ48 Configuration Tool");
// The test without a service compares the whole box text with this, so new wording in the dialog
// must be repeated here.
const QString kNotProtected = QStringLiteral(
    "パスワードを保護して保存する機能が利用できないため、パスワードは保存されませんでした。");
// What SavePassword holds in the settings file once the password itself lies in the vault.
const QString kMarker = QString::fromLatin1(DlgPassword::VAULT_MARKER);
const QString kVaultKey = QString::fromLatin1(DlgPassword::VAULT_KEY);
// Set in the copy of this test that runs without a reachable secret service.
const char *const kNoServiceChild = "NQ48_KEYRING_NO_SERVICE_CHILD";

// Asks whether the key exists under the group Setting, not what it holds, so an entry left behind
// with an empty value still counts as present.
bool storeHas(const char *key)
{
    QSettings settings(TestSupport::settingsFile(), QSettings::IniFormat);
    return settings.contains(QStringLiteral("Setting/") + QLatin1String(key));
}

// As DialogTestSupport::runModal, but the actions wait until the dialog shows: opening
// reads the vault, which waits for the service in an event loop of its own, and events
// queued before exec() already run there. A dialog left open closes with -1 after 10 s.
int runShown(QDialog &dialog, const std::function<void()> &actions)
{
    QTimer poll;
    QElapsedTimer shownFor;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        // Ticks before the first showing do nothing, so the time limit does not include the wait
        // for the vault.
        if (!dialog.isVisible())
            return;
        // The timer's validity doubles as the mark that the actions have run: the first tick with
        // a visible dialog starts it and runs them, later ticks only check the limit.
        if (!shownFor.isValid()) {
            shownFor.start();
            actions();
        } else if (shownFor.elapsed() > 10000) {
            dialog.done(-1);
        }
    });
    poll.start(10);
    return dialog.exec();
}

// Reads raw bytes rather than settings values, so a password is found wherever in the file it
// stands. A file that cannot be opened reads as empty.
QByteArray storeFileContents()
{
    QFile file(TestSupport::settingsFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
} // namespace

using namespace DialogTestSupport;

// Each case starts from cleared settings and, where there is a service, without an entry under
// kVaultKey. The same program also runs as a child of itself, marked by an environment variable;
// there the vault calls that need a service are left out of the set-up.
class TestPasswordVaultKeyring : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void removeAndMissingEntry();
    void dialogRemembersThroughTheService_data();
    void dialogRemembersThroughTheService();
    void forgetRemovesBoth();
    void legacyClearTextIsReplacedByTheMarker();
    void withoutTheServiceNothingIsRemembered();

private:
    // The variable's presence counts, not its value.
    bool isNoServiceChild() const { return qEnvironmentVariableIsSet(kNoServiceChild); }
    QString rememberWithDialog(const QString &typed);

    // Used by the direct calls and, through its address, by the dialogs, so what a dialog stores
    // can be read back here under kVaultKey.
    PasswordVaultKeychain m_vault;
    WidgetSeams m_seams;
};

// Proves with one write and one remove that the vault works before a case relies on it. Qt Test
// runs no case if this function fails.
void TestPasswordVaultKeyring::initTestCase()
{
    // In the child the probe could not succeed, and its failure would keep the one case meant for
    // it from running.
    if (isNoServiceChild())
        return;
    // The wrapper waited for the service; a failure here is the vault's, not the set-up's.
    QCOMPARE(m_vault.write(QStringLiteral("probe"), QStringLiteral("probe")),
             PasswordVault::Status::Ok);
    QCOMPARE(m_vault.remove(QStringLiteral("probe")), PasswordVault::Status::Ok);
}

void TestPasswordVaultKeyring::init()
{
    TestSupport::clearSettings();
    m_seams.scriptMessageBoxes();
    m_seams.setAppTitle(kAppTitle);
    // Drops boxes recorded earlier, so that cleanup() judges only those of the coming case.
    MessageBoxService::takeShown();
    // Succeeds without an entry too, so it does not matter whether the case before left one.
    if (!isNoServiceChild())
        QCOMPARE(m_vault.remove(kVaultKey), PasswordVault::Status::Ok);
}

// A box that a case did not expect fails it here. A case that expects one has to take it from the
// record itself, as withoutTheServiceNothingIsRemembered() does.
void TestPasswordVaultKeyring::cleanup()
{
    QVERIFY(MessageBoxService::takeShown().isEmpty());
}

// Blanks must come back untrimmed: " pw " keeps both of its own, and eight blanks are what the
// dialog remembers for an empty field.
void TestPasswordVaultKeyring::roundTrip_data()
{
    QTest::addColumn<QString>("secret");
    QTest::newRow("mixed case, blank and symbols") << QStringLiteral("aB3 #~_!");
    QTest::newRow("eight blanks") << QString(8, QLatin1Char(' '));
    QTest::newRow("one character") << QStringLiteral("x");
    QTest::newRow("eight characters") << QStringLiteral("12345678");
    QTest::newRow("leading and trailing blanks") << QStringLiteral(" pw ");
}

void TestPasswordVaultKeyring::roundTrip()
{
    QFETCH(QString, secret);
    // Written over an older entry, as a changed password is.
    QCOMPARE(m_vault.write(kVaultKey, QStringLiteral("previous")), PasswordVault::Status::Ok);
    QCOMPARE(m_vault.write(kVaultKey, secret), PasswordVault::Status::Ok);
    // The second write must have replaced the entry: reading "previous" here would mean that the
    // older one survived.
    const PasswordVault::ReadResult result = m_vault.read(kVaultKey);
    QCOMPARE(result.status, PasswordVault::Status::Ok);
    QCOMPARE(result.secret, secret);
}

void TestPasswordVaultKeyring::removeAndMissingEntry()
{
    QCOMPARE(m_vault.write(kVaultKey, QStringLiteral("gone")), PasswordVault::Status::Ok);
    QCOMPARE(m_vault.remove(kVaultKey), PasswordVault::Status::Ok);
    // A working service without the entry answers NotFound; Unavailable is kept for a service that
    // cannot be reached.
    const PasswordVault::ReadResult result = m_vault.read(kVaultKey);
    QCOMPARE(result.status, PasswordVault::Status::NotFound);
    QCOMPARE(result.secret, QString());
    // Removing what is not there is no failure.
    QCOMPARE(m_vault.remove(kVaultKey), PasswordVault::Status::Ok);
    QCOMPARE(m_vault.read(QStringLiteral("never written")).status, PasswordVault::Status::NotFound);
}

// Types the text, ticks "パスワードを保存" and presses OK; returns what the next opening shows.
QString TestPasswordVaultKeyring::rememberWithDialog(const QString &typed)
{
    // The first dialog stores and a second, newly built one shows the result, so the returned text
    // cannot be left over in the field that was typed into.
    DlgPassword dialog(nullptr, &m_vault);
    const int code = runShown(dialog, [&dialog, typed] {
        ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->setText(typed);
        // A click toggles the box, so one that is already ticked must be left alone.
        if (!ctl<QCheckBox>(dialog, IDC_PWD_SAVE)->isChecked())
            click(dialog, IDC_PWD_SAVE);
        click(dialog, IDC_OK);
    });
    // The code goes back as text, so the caller's comparison with the expected password fails and
    // shows it, for example "<dialog ended with -1>" after the time limit.
    if (code != IDC_OK)
        return QStringLiteral("<dialog ended with %1>").arg(code);

    QString shown;
    DlgPassword next(nullptr, &m_vault);
    // A failing QVERIFY leaves only this lambda: the click on Cancel is then skipped and
    // runShown() closes the dialog after its limit. The text is fetched first, so it is returned
    // even then.
    runShown(next, [&next, &shown] {
        shown = ctl<PasswordEdit>(next, IDC_PWD_EDIT)->text();
        QVERIFY(ctl<QCheckBox>(next, IDC_PWD_SAVE)->isChecked());
        click(next, IDC_CANCEL);
    });
    return shown;
}

void TestPasswordVaultKeyring::dialogRemembersThroughTheService_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("remembered");
    QTest::newRow("typed password") << QStringLiteral("Se cr3t!") << QStringLiteral("Se cr3t!");
    QTest::newRow("empty field is eight blanks") << QString() << QString(8, QLatin1Char(' '));
}

// Follows one password to three places: the next dialog, the settings, which may hold only the
// flag and the marker, and the vault, which holds the text.
void TestPasswordVaultKeyring::dialogRemembersThroughTheService()
{
    QFETCH(QString, typed);
    QFETCH(QString, remembered);
    QCOMPARE(rememberWithDialog(typed), remembered);
    QCOMPARE(SettingKey::SaveFlag.read(), 1);
    QCOMPARE(SettingKey::SavePassword.readText(), kMarker);
    const PasswordVault::ReadResult inVault = m_vault.read(kVaultKey);
    QCOMPARE(inVault.status, PasswordVault::Status::Ok);
    QCOMPARE(inVault.secret, remembered);
    // The row with the empty field is left out because every byte array contains the empty one, so
    // the check could not pass.
    if (!typed.isEmpty())
        QVERIFY(!storeFileContents().contains(typed.toLatin1()));
}

void TestPasswordVaultKeyring::forgetRemovesBoth()
{
    // Confirms that there is something to forget; without it the checks for absence below would
    // prove little.
    QCOMPARE(rememberWithDialog(QStringLiteral("forget1")), QStringLiteral("forget1"));
    DlgPassword dialog(nullptr, &m_vault);
    const int code = runShown(dialog, [&dialog] {
        click(dialog, IDC_PWD_FORGET);
        QVERIFY(!ctl<QCheckBox>(dialog, IDC_PWD_SAVE)->isChecked());
        // Cancel on purpose: forgetting takes effect with its own button and must last although
        // the dialog is not accepted.
        click(dialog, IDC_CANCEL);
    });
    QCOMPARE(code, int(IDC_CANCEL));
    QCOMPARE(SettingKey::SaveFlag.read(), 0);
    QVERIFY(!storeHas("SavePassword"));
    QCOMPARE(m_vault.read(kVaultKey).status, PasswordVault::Status::NotFound);
}

// Starts from a password stored in clear text. The dialog must still show it, and OK must move it
// to the vault and leave only the marker in the settings.
void TestPasswordVaultKeyring::legacyClearTextIsReplacedByTheMarker()
{
    SettingKey::SaveFlag.write(1);
    SettingKey::SavePassword.writeText(QStringLiteral("old1pw"));
    DlgPassword dialog(nullptr, &m_vault);
    const int code = runShown(dialog, [&dialog] {
        QCOMPARE(ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->text(), QStringLiteral("old1pw"));
        click(dialog, IDC_OK);
    });
    QCOMPARE(code, int(IDC_OK));
    // password() fills up to eight characters with blanks, here six and two. The vault entry below
    // keeps the six as typed.
    QCOMPARE(dialog.password(), QByteArray("old1pw  "));
    QCOMPARE(SettingKey::SavePassword.readText(), kMarker);
    QCOMPARE(m_vault.read(kVaultKey).secret, QStringLiteral("old1pw"));
    QVERIFY(!storeFileContents().contains("old1pw"));
}

// Runs in two processes: the parent starts the child and judges its exit, and the child skips this
// branch and makes the real checks.
void TestPasswordVaultKeyring::withoutTheServiceNothingIsRemembered()
{
    if (!isNoServiceChild()) {
        // The session bus connection lives as long as the process, so the case without a
        // service runs in a copy of this test whose bus address leads nowhere.
        QProcess child;
        // Starting from the parent's environment keeps NQ48_KEYRING_SESSION, without which main()
        // would end the child before any test.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kNoServiceChild), QStringLiteral("1"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=") +
                                                                   TestSupport::temporaryFolder() +
                                                                   QStringLiteral("/no-bus"));
        child.setProcessEnvironment(env);
        // Error output joins the normal output, so the failure message below can show both.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // The argument limits the child to this one case. It is plain text that the compiler does
        // not check, so it must follow a renaming of the slot.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("withoutTheServiceNothingIsRemembered")});
        QVERIFY(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        // The exit code means something only after a normal exit, so a crash is checked for
        // separately.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 output.constData());
        return;
    }

    QCOMPARE(m_vault.write(kVaultKey, QStringLiteral("x")), PasswordVault::Status::Unavailable);
    QCOMPARE(m_vault.read(kVaultKey).status, PasswordVault::Status::Unavailable);

    // Old clear text, planted to show that it goes as well when the vault cannot take the new
    // password.
    SettingKey::SavePassword.writeText(QStringLiteral("legacy"));
    DlgPassword dialog(nullptr, &m_vault);
    const int code = runShown(dialog, [&dialog] {
        ctl<PasswordEdit>(dialog, IDC_PWD_EDIT)->setText(QStringLiteral("secret"));
        click(dialog, IDC_PWD_SAVE);
        click(dialog, IDC_OK);
    });
    // The search goes on; only the remembering failed, and the user was told.
    QCOMPARE(code, int(IDC_OK));
    QCOMPARE(dialog.password(), QByteArray("secret  "));
    // Taking the box here also keeps cleanup() from failing on it. The size is compared first
    // because a mismatch returns before shown[0] is touched.
    const auto shown = MessageBoxService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, kNotProtected);
    QCOMPARE(shown[0].icon, QMessageBox::Warning);
    QCOMPARE(SettingKey::SaveFlag.read(), 0);
    QVERIFY(!storeHas("SavePassword"));
    const QByteArray contents = storeFileContents();
    QVERIFY(!contents.contains("secret"));
    QVERIFY(!contents.contains("legacy"));
}

int main(int argc, char **argv)
{
    // Only the throwaway secret service of the wrapper may be written to, never the
    // user's own keyring.
    if (!qEnvironmentVariableIsSet("NQ48_KEYRING_SESSION")) {
        std::fputs("tst_passwordvault_keyring: needs the private secret service of "
                   "tests/keyring/run-with-keyring; skipped\n",
                   stderr);
        // Not 0, so a skipped run cannot pass for a successful one.
        return 77;
    }
    // Widgets need the application object, so it is built before the test object and destroyed
    // after it.
    QApplication app(argc, argv);
    TestPasswordVaultKeyring test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_passwordvault_keyring.moc"
