/*
 * Runs the tool's start-up, InitInstance(), against prepared settings and checks what it leaves
 * behind: values in memory, keys in the store, message boxes, titles, the device table and the
 * handling of a second copy. Most tests write the INI file first, run a Startup, whose window
 * factory only counts its calls, and then compare the file with the app's context. The file is
 * read and written here with plain QSettings, apart from the code under test. The settings file
 * and the list of shown message boxes are shared by the tests, so init() empties both each time.
 */
#include "GuiSeams.h"
#include "TestSupport.h"
#include "core/protocol/DeviceTable.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/ToolSettings.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "widgets/platform/MessageBoxService.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>
#include <QTimer>

namespace {

// Returns the keys without their "Setting/" prefix. The map sorts them by name, so key lists can
// be compared directly.
QMap<QString, QVariant> storedKeys()
{
    QSettings file(TestSupport::settingsFile(), QSettings::IniFormat);
    QMap<QString, QVariant> keys;
    file.beginGroup(QStringLiteral("Setting"));
    for (const QString &key : file.allKeys())
        keys.insert(key, file.value(key));
    return keys;
}

// The QSettings object writes its change out when it is destroyed at the end of the function, so
// the value is in the file before the app starts.
void store(const QString &key, int value)
{
    QSettings file(TestSupport::settingsFile(), QSettings::IniFormat);
    file.setValue(QStringLiteral("Setting/") + key, value);
}

// The store as a previous start-up leaves it.
void storeNormal()
{
    QSettings file(TestSupport::settingsFile(), QSettings::IniFormat);
    file.clear();
    file.setValue(QStringLiteral("Setting/APP_SETTING_OPTION1"), 0);
    file.setValue(QStringLiteral("Setting/ALL_HOST_SCAN"), 1);
    file.setValue(QStringLiteral("Setting/MaxSendCmdLoopCount"), 10);
    file.setValue(QStringLiteral("Setting/MaxRecvLoopCount"), 60);
    file.setValue(QStringLiteral("Setting/USE_BC_CFG"), 1);
    file.setValue(QStringLiteral("Setting/USE_BC_FUP"), 0);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray storeBytes()
{
    QFile file(TestSupport::settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An old time stamp, so that any rewrite shows even within the same second.
const QDateTime longAgo = QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);

// Must come after the last change a test makes to the store, because a later write would renew the
// time. A QVERIFY that fails here marks the test as failed but returns only to the caller.
void ageStore()
{
    QFile file(TestSupport::settingsFile());
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
}

// Builds a new QFileInfo on each call, so no cached time is returned.
QDateTime storeTime()
{
    return QFileInfo(TestSupport::settingsFile()).lastModified().toUTC();
}

// An app that runs no window, with a lock of the test's own.
struct Startup
{
    NQ48ConfigToolApp app;
    // Counts the calls of the window factory, that is, how often start-up got as far as asking for
    // its main window.
    int windows = 0;

    // Copies with the same instance name count as the same program; secondCopy() passes its own
    // name to bring two of them together.
    explicit Startup(const QString &instance = QStringLiteral("tst_startup"))
    {
        app.setInstanceName(instance);
        // The factory keeps a pointer to this object, so a Startup has to stay where it was built.
        // Returning no dialog lets InitInstance() come back at once instead of waiting for a user.
        app.setMainWindowFactory([this](NQ48ConfigToolApp &) -> std::unique_ptr<QDialog> {
            ++windows;
            return nullptr;
        });
    }
    int run() { return app.InitInstance(); }
};

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_seams.scriptMessageBoxes(); }
    void init()
    {
        TestSupport::clearSettings();
        // Drops boxes left by an earlier test, so that a count of shown boxes belongs to the
        // current test alone.
        MessageBoxService::takeShown();
    }

    void emptyStoreGetsTheStartupKeys()
    {
        Startup startup;
        QCOMPARE(startup.run(), 0);
        QCOMPARE(startup.windows, 1);

        const auto keys = storedKeys();
        // The whole list is compared, so an extra key fails as well as a missing one.
        // RecvDelay_msec and MaskSetting are not among the keys that start-up creates.
        QCOMPARE(
            keys.keys(),
            QStringList({QStringLiteral("ALL_HOST_SCAN"), QStringLiteral("APP_SETTING_OPTION1"),
                         QStringLiteral("MaxRecvLoopCount"), QStringLiteral("MaxSendCmdLoopCount"),
                         QStringLiteral("USE_BC_CFG"), QStringLiteral("USE_BC_FUP")}));
        QCOMPARE(keys.value(QStringLiteral("APP_SETTING_OPTION1")).toInt(), 0);
        QCOMPARE(keys.value(QStringLiteral("ALL_HOST_SCAN")).toInt(), 1);
        QCOMPARE(keys.value(QStringLiteral("MaxSendCmdLoopCount")).toInt(), 10);
        QCOMPARE(keys.value(QStringLiteral("MaxRecvLoopCount")).toInt(), 60);
        QCOMPARE(keys.value(QStringLiteral("USE_BC_CFG")).toInt(), 1);
        QCOMPARE(keys.value(QStringLiteral("USE_BC_FUP")).toInt(), 0);
        // The delay default of 20 is in use although its key was not written.
        QCOMPARE(startup.app.context().settings.RecvDelay_msec, 20);
        QVERIFY(MessageBoxService::takeShown().isEmpty());
    }

    // The platform's own store (on Windows the registry): integers stay typed there, so
    // the registry holds REG_DWORD values and texts REG_SZ ones.
    void nativeStoreGetsTheStartupKeys()
    {
#ifdef Q_OS_WIN
        if (!qEnvironmentVariableIsSet("NQ48_THROWAWAY_WINE_PREFIX"))
            QSKIP("writes the user's registry: runs only in the throwaway Wine prefix of "
                  "tests/wine/nq48-wine-run");
#endif
        // Elsewhere the native store is a file in the test's temporary folder (TestSupport).
        const QString section = QString::fromLatin1(SettingsStore::Section);
        QSettings native(QSettings::NativeFormat, QSettings::UserScope,
                         QString::fromLatin1(SettingsStore::Vendor),
                         QString::fromLatin1(SettingsStore::Application));
        // Keys left by an earlier run would spoil the exact key list below; sync() carries out the
        // removal before the app reads the store.
        native.remove(section);
        native.sync();
        // A null path ends the redirection, so SettingsStore now works on the native store.
        SettingsStore::redirectTo(QString());
        // Runs on every way out, including the early return of a failed check, so later tests get
        // the redirected file back. It is declared after the native object it uses and is
        // therefore destroyed before it.
        const auto back = qScopeGuard([&native, section] {
            SettingsStore::redirectTo(TestSupport::settingsFile());
            native.remove(section);
        });

        Startup startup;
        QCOMPARE(startup.run(), 0);
        QVERIFY(SettingsStore::writeProfileString(section, QStringLiteral("TextProbe"),
                                                  QStringLiteral("veth-pc")));
        // Takes in what the app and SettingsStore wrote through objects of their own.
        native.sync();
        native.beginGroup(section);
        QStringList keys = native.childKeys();
        // childKeys() promises no order, so the list is sorted before it is compared.
        keys.sort();
        QCOMPARE(keys, QStringList(
                           {QStringLiteral("ALL_HOST_SCAN"), QStringLiteral("APP_SETTING_OPTION1"),
                            QStringLiteral("MaxRecvLoopCount"),
                            QStringLiteral("MaxSendCmdLoopCount"), QStringLiteral("TextProbe"),
                            QStringLiteral("USE_BC_CFG"), QStringLiteral("USE_BC_FUP")}));
        QCOMPARE(native.value(QStringLiteral("MaxRecvLoopCount")).toInt(), 60);
        QCOMPARE(native.value(QStringLiteral("TextProbe")).toString(), QStringLiteral("veth-pc"));
#ifdef Q_OS_WIN
        for (const QString &key : keys) {
            const QVariant value = native.value(key);
            const int expected =
                key == QStringLiteral("TextProbe") ? QMetaType::QString : QMetaType::Int;
            QVERIFY2(value.typeId() == expected, qPrintable(key + QStringLiteral(": ") +
                                                            QString::fromLatin1(value.typeName())));
        }
#endif
        QCOMPARE(SettingsStore::getProfileInt(section, QStringLiteral("MaxSendCmdLoopCount"), 0),
                 10);
    }

    void storedValuesAreNormalised_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("used");
        QTest::addColumn<QVariant>("storedAfter"); // invalid: still absent

        // Both loop counts need at least 1: 0 and -3 fall back to the default, 10 for sending and
        // 60 for receiving, while large values such as 1000 and 5000 are kept.
        QTest::newRow("send count 0") << "MaxSendCmdLoopCount" << 0 << 10 << QVariant(10);
        QTest::newRow("send count -3") << "MaxSendCmdLoopCount" << -3 << 10 << QVariant(10);
        QTest::newRow("send count 1000 kept")
            << "MaxSendCmdLoopCount" << 1000 << 1000 << QVariant(1000);
        QTest::newRow("send count 1 kept") << "MaxSendCmdLoopCount" << 1 << 1 << QVariant(1);
        QTest::newRow("recv count 0") << "MaxRecvLoopCount" << 0 << 60 << QVariant(60);
        QTest::newRow("recv count 5000 kept")
            << "MaxRecvLoopCount" << 5000 << 5000 << QVariant(5000);
        QTest::newRow("delay 500 kept") << "RecvDelay_msec" << 500 << 500 << QVariant(500);
        QTest::newRow("delay 1 kept") << "RecvDelay_msec" << 1 << 1 << QVariant(1);
        // The delay is kept from 1 to 500, so 501 and 0 both become 20. Unlike an absent delay,
        // which stays absent, a bad one is replaced in the store too.
        QTest::newRow("delay 501") << "RecvDelay_msec" << 501 << 20 << QVariant(20);
        QTest::newRow("delay 0") << "RecvDelay_msec" << 0 << 20 << QVariant(20);
        // The switches are reduced to 0 or 1: 7, 9 and even -2 become 1, and 0 stays 0.
        QTest::newRow("all hosts 7") << "ALL_HOST_SCAN" << 7 << 1 << QVariant(1);
        QTest::newRow("all hosts 0") << "ALL_HOST_SCAN" << 0 << 0 << QVariant(0);
        QTest::newRow("option1 -2") << "APP_SETTING_OPTION1" << -2 << 1 << QVariant(1);
        QTest::newRow("bc cfg 0") << "USE_BC_CFG" << 0 << 0 << QVariant(0);
        QTest::newRow("bc fup 9") << "USE_BC_FUP" << 9 << 1 << QVariant(1);
    }
    // Stores one value, starts the app and checks it in both places. For "delay 501" the context
    // must hold 20 and the file must hold 20 instead of 501.
    void storedValuesAreNormalised()
    {
        QFETCH(QString, key);
        QFETCH(int, stored);
        QFETCH(int, used);
        QFETCH(QVariant, storedAfter);

        store(key, stored);
        Startup startup;
        QCOMPARE(startup.run(), 0);

        const ToolSettingValues &values = startup.app.context().settings;
        // Maps key names to the fields in memory so that one test body serves all rows. A new row
        // for another key needs an entry here, or value() returns 0 for it.
        const QMap<QString, int> inMemory{
            {QStringLiteral("MaxSendCmdLoopCount"), values.MaxSendCmdLoopCount},
            {QStringLiteral("MaxRecvLoopCount"), values.MaxRecvLoopCount},
            {QStringLiteral("RecvDelay_msec"), values.RecvDelay_msec},
            {QStringLiteral("ALL_HOST_SCAN"), values.ALL_HOST_SCAN},
            {QStringLiteral("APP_SETTING_OPTION1"), values.APP_SETTING_OPTION1},
            {QStringLiteral("USE_BC_CFG"), values.USE_BC_CFG},
            {QStringLiteral("USE_BC_FUP"), values.USE_BC_FUP},
        };
        QCOMPARE(inMemory.value(key), used);
        // The INI file keeps numbers as text, so both sides are converted before they are
        // compared.
        QCOMPARE(storedKeys().value(key).toInt(), storedAfter.toInt());
    }

    void normalStoreIsNotWritten()
    {
        storeNormal();
        // A value that reads as the one in use counts as normal, whatever its spelling.
        store(QStringLiteral("RecvDelay_msec"), 20);
        {
            QSettings file(TestSupport::settingsFile(), QSettings::IniFormat);
            // "060" reads as 60, the value in use. If start-up wrote it back, the text would
            // become "60" and the byte comparison would fail.
            file.setValue(QStringLiteral("Setting/MaxRecvLoopCount"), QStringLiteral("060"));
        }
        ageStore();
        const QByteArray before = storeBytes();

        Startup startup;
        QCOMPARE(startup.run(), 0);
        QCOMPARE(storeBytes(), before);
        // Equal bytes alone would miss a rewrite with the same content; the old time stamp shows
        // that too.
        QCOMPARE(storeTime(), longAgo);
        // QSettings locks an INI file through a .lock file beside it while it writes; none may be
        // left over.
        QVERIFY(!QFileInfo::exists(TestSupport::settingsFile() + QStringLiteral(".lock")));
        QCOMPARE(startup.app.context().settings.MaxRecvLoopCount, 60);
    }

    void oneBadValueChangesOnlyThatKey()
    {
        storeNormal();
        {
            QSettings file(TestSupport::settingsFile(), QSettings::IniFormat);
            file.setValue(QStringLiteral("Setting/MaxRecvLoopCount"), QStringLiteral("060"));
            file.setValue(QStringLiteral("Setting/ALL_HOST_SCAN"), 7);
        }
        ageStore();
        // Taken after the last edit, so it holds the bad 7, which is then replaced by the one
        // change expected. The new value is text because that is how an INI file keeps numbers.
        QMap<QString, QVariant> expected = storedKeys();
        expected.insert(QStringLiteral("ALL_HOST_SCAN"), QStringLiteral("1"));

        Startup startup;
        QCOMPARE(startup.run(), 0);
        QVERIFY(storeTime() != longAgo);
        // The untouched text "060" shows that only the bad key was written.
        QCOMPARE(storedKeys(), expected);
    }

    // Two of the six start-up keys are taken out and must come back with their defaults, 0 and 10,
    // while the other four stay as they were.
    void absentKeysAreStillWritten()
    {
        storeNormal();
        {
            QSettings file(TestSupport::settingsFile(), QSettings::IniFormat);
            file.remove(QStringLiteral("Setting/USE_BC_FUP"));
            file.remove(QStringLiteral("Setting/MaxSendCmdLoopCount"));
        }
        QMap<QString, QVariant> expected = storedKeys();
        expected.insert(QStringLiteral("USE_BC_FUP"), QStringLiteral("0"));
        expected.insert(QStringLiteral("MaxSendCmdLoopCount"), QStringLiteral("10"));

        Startup startup;
        QCOMPARE(startup.run(), 0);
        QCOMPARE(storedKeys(), expected);
    }

    void wrongTypeReadsAsDefault()
    {
        QSettings file(TestSupport::settingsFile(), QSettings::IniFormat);
        file.setValue(QStringLiteral("Setting/MaxRecvLoopCount"), QStringLiteral("lots"));
        // The object lives on to the end of the test, so its destructor cannot write the value in
        // time; sync() puts it in the file before the app reads it.
        file.sync();
        Startup startup;
        startup.run();
        QCOMPARE(startup.app.context().settings.MaxRecvLoopCount, 60);
        // Text that is no number is treated like a count out of range: 60 is used and also
        // replaces "lots" in the store.
        QCOMPARE(storedKeys().value(QStringLiteral("MaxRecvLoopCount")).toInt(), 60);
    }

    // Only values above 0 switch the mask on, so -1 counts as off, whereas for ALL_HOST_SCAN and
    // its like any value but 0 is on.
    void maskSetting_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("-1") << QVariant(-1) << false;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("5") << QVariant(5) << true;
    }
    void maskSetting()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        // The "absent" row carries an invalid QVariant and writes no key at all.
        if (stored.isValid())
            store(QStringLiteral("MaskSetting"), stored.toInt());
        Startup startup;
        startup.run();
        QCOMPARE(startup.app.context().settings.maskSetting, on);
        // This setting is read but not normalised: 5 stays "5", -1 stays "-1" and an absent key
        // stays absent.
        QCOMPARE(storedKeys().value(QStringLiteral("MaskSetting")),
                 stored.isValid() ? QVariant(QString::number(stored.toInt())) : QVariant());
    }

    // The socket check must come before the settings are written and the window is made: when it
    // fails, InitInstance() returns a value other than 0, the store is still empty and the factory
    // was not called.
    void socketFailureShowsMessageAndWritesNothing()
    {
        Startup startup;
        startup.app.setSocketStartup([] { return false; });
        QVERIFY(startup.run() != 0);
        QCOMPARE(startup.windows, 0);
        QVERIFY(storedKeys().isEmpty());
        const auto shown = MessageBoxService::takeShown();
        QCOMPARE(shown.size(), 1);
        // The caption here is the short program name, not the long title that titles() expects
        // after a normal start.
        QCOMPARE(shown.first().caption, QStringLiteral("NQ48ConfigTool"));
        QCOMPARE(shown.first().text, QStringLiteral("Windows ソケットの初期化に失敗しました。"));
        QCOMPARE(shown.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void titles()
    {
        Startup startup;
        startup.run();
        QCOMPARE(startup.app.appTitle(), QStringLiteral("Pluvo NQ48 Configuration Tool"));
        // The version macro is a string literal that the compiler joins to the text before it, so
        // the expected title follows the version of the build.
        QCOMPARE(startup.app.windowTitle(),
                 QStringLiteral("Pluvo NQ48 Configuration Tool  Ver " NQ48_PRODUCT_VERSION));
        // Start-up also hands its title to the message boxes.
        QCOMPARE(MessageBoxService::appTitle(), startup.app.appTitle());
    }

    void deviceTableIsReleasedAfterTheWindow()
    {
        NQ48ConfigToolApp app;
        ExchangeContext &context = app.context();
        // Fills one entry by hand, as if a device had answered, so that there is something to
        // release.
        context.DeviceTable[0].block = DeviceInfoBlock(QByteArray(200, 'x'));
        context.DeviceTable[0].state = DeviceEntry::StateAnswered;
        context.DeviceTable[0].ipAddress = Ipv4Address(0x0A000001);
        context.DeviceCount = 1;
        bool seenDuringWindow = false;
        app.setInstanceName(QStringLiteral("tst_startup"));
        // The factory runs at the point where the window would be made, which makes it the place
        // to see that the table is still filled then. The checks after InitInstance() see it
        // emptied.
        app.setMainWindowFactory([&](NQ48ConfigToolApp &) -> std::unique_ptr<QDialog> {
            seenDuringWindow = context.DeviceCount == 1 && !context.DeviceTable[0].block.isNull();
            return nullptr;
        });
        app.InitInstance();
        QVERIFY(seenDuringWindow);
        QCOMPARE(context.DeviceCount, 0);
        QVERIFY(context.DeviceTable[0].block.isNull());
        QCOMPARE(context.DeviceTable[0].ipAddress.toUInt32(), 0u);
        QCOMPARE(context.DeviceTable[0].state, DeviceEntry::StateEmpty);
    }

    // A second copy beeps, brings the first copy's window to the front and ends
    // without a window of its own; with PinMonitor set it runs normally.
    void secondCopy_data()
    {
        QTest::addColumn<int>("pinMonitor");
        QTest::newRow("single instance") << 0;
        QTest::newRow("pin monitor") << 1;
    }
    // Runs the second copy inside the first one's event loop: the factory returns a real dialog,
    // and a timer started there fires once InitInstance() runs it. The callback minimises the
    // window, starts the second copy under the same instance name, notes what it did and closes
    // the dialog, which lets the first InitInstance() return.
    void secondCopy()
    {
        QFETCH(int, pinMonitor);
        // Both copies share this thread, so the first reads only after the second gave up.
        if (TestSupport::underWine() && pinMonitor == 0)
            QSKIP("under Wine a named-pipe write does not complete until the other end reads, "
                  "and the first copy here reads only after the second ended");
        store(QStringLiteral("PinMonitor"), pinMonitor);
        // Each row has a name of its own, so nothing left by one row's copies can affect the next.
        const QString instance = QStringLiteral("tst_startup_second_%1").arg(pinMonitor);

        // Starts at -1, which no row expects, so the test fails if the timer callback never runs.
        int secondResult = -1;
        int secondWindows = -1;
        int secondBeeps = 0;
        bool firstRaised = false;

        NQ48ConfigToolApp first;
        first.setInstanceName(instance);
        first.setMainWindowFactory([&](NQ48ConfigToolApp &app) -> std::unique_ptr<QDialog> {
            auto dialog = std::make_unique<QDialog>();
            QDialog *window = dialog.get();
            // The factory has returned by the time this runs, so its local pointer and the title
            // are captured by value. The references go to variables of the test function, which
            // outlive the call of InitInstance().
            QTimer::singleShot(0, window, [&, window, title = app.windowTitle()] {
                window->setWindowTitle(title);
                // Minimised first, so that being brought to the front shows as the minimised state
                // going away.
                window->showMinimized();
                Startup second(instance);
                second.app.setBeep([&] { ++secondBeeps; });
                secondResult = second.run();
                secondWindows = second.windows;
                // Handles events while it waits, which is what lets the first copy act on the
                // second one's request. In the pin monitor row nothing raises the window, so the
                // wait runs its full two seconds and returns false.
                firstRaised = QTest::qWaitFor(
                    [window] { return !window->windowState().testFlag(Qt::WindowMinimized); },
                    2000);
                window->accept();
            });
            return dialog;
        });
        QCOMPARE(first.InitInstance(), 0);

        QCOMPARE(secondResult, 0);
        if (pinMonitor == 0) {
            QCOMPARE(secondWindows, 0);
            QCOMPARE(secondBeeps, 1);
            QVERIFY(firstRaised);
        } else {
            QCOMPARE(secondWindows, 1);
            QCOMPARE(secondBeeps, 0);
            QVERIFY(!firstRaised);
        }
    }

private:
    // A member, so it lives as long as the test object and covers all the tests.
    GuiSeams m_seams;
};

// secondCopy() shows a real dialog, so a QApplication is needed here, not just a core application.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
