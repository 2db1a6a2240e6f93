/*
 * Checks SettingsStore against the redirected settings file, going in through its static profile
 * functions and through a store object that holds its writes until sync(). Where the file itself
 * matters, a test looks past the store and reads the INI file with its own QSettings or QFile, so
 * that an error made alike in writing and reading cannot hide. The tests share that one file,
 * which init() clears before each of them.
 */
#include "TestSupport.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/ToolSettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init() { TestSupport::clearSettings(); }

    void storeIsRedirected()
    {
        // A missing key would read as 0 through toInt(), so the probe value is 7.
        SettingsStore::writeProfileInt(QStringLiteral("Setting"), QStringLiteral("Probe"), 7);
        QSettings file(TestSupport::settingsFile(), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("Setting/Probe")).toInt(), 7);
    }

    void integersRoundTrip_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -1;
        QTest::newRow("large") << 2147483647;
        // 2147483648 does not fit an int, so the smallest value is built as -2147483647 - 1.
        QTest::newRow("smallest") << int(-2147483647 - 1);
    }
    void integersRoundTrip()
    {
        QFETCH(int, value);
        const QString section = QStringLiteral("Setting");
        SettingsStore::writeProfileInt(section, QStringLiteral("N"), value);
        // The default 99 is none of the rows' values, so a lost key shows up as 99.
        QCOMPARE(SettingsStore::getProfileInt(section, QStringLiteral("N"), 99), value);
    }

    void missingKeyReadsDefault()
    {
        QCOMPARE(SettingsStore::getProfileInt(QStringLiteral("Setting"), QStringLiteral("X"), 42),
                 42);
        QCOMPARE(SettingsStore::getProfileString(QStringLiteral("Setting"), QStringLiteral("X")),
                 QString());
    }

    void textInIntegerKeyReadsDefault()
    {
        const QString section = QStringLiteral("Setting");
        SettingsStore::writeProfileString(section, QStringLiteral("N"), QStringLiteral("ten"));
        QCOMPARE(SettingsStore::getProfileInt(section, QStringLiteral("N"), 5), 5);
        // A parser that stops at the first non-digit would give 12 here; the whole text has to be
        // a number, or the default 5 is returned.
        SettingsStore::writeProfileString(section, QStringLiteral("N"), QStringLiteral("12abc"));
        QCOMPARE(SettingsStore::getProfileInt(section, QStringLiteral("N"), 5), 5);
    }

    void textsRoundTripAndNullRemoves()
    {
        const QString section = QStringLiteral("Setting");
        const QString key = QStringLiteral("HOST_DESC");
        // Comma, semicolon and quotes have a meaning of their own in an INI file, and the Japanese
        // letters need an encoding that keeps them.
        const QString text = QStringLiteral("Intel(R) Ethernet, 1 Gbps \"LAN\"; 日本語");
        SettingsStore::writeProfileString(section, key, text);
        QCOMPARE(SettingsStore::getProfileString(section, key), text);

        SettingsStore::writeProfileString(section, key, QStringLiteral(""));
        QSettings file(TestSupport::settingsFile(), QSettings::IniFormat);
        QVERIFY(file.contains(QStringLiteral("Setting/HOST_DESC")));

        SettingsStore::writeProfileString(section, key, QString());
        // This object was created before the removal, so it syncs to see the current state of the
        // file.
        file.sync();
        QVERIFY(!file.contains(QStringLiteral("Setting/HOST_DESC")));
    }

    void heldStoreWritesOnSync()
    {
        const QString section = QStringLiteral("Setting");
        SettingsStore store;
        store.writeInt(section, QStringLiteral("N"), 3);
        store.writeString(section, QStringLiteral("T"), QStringLiteral("text"));
        QCOMPARE(store.readInt(section, QStringLiteral("N"), 0), 3);
        // QSettings objects of one process share unsynced changes; the file has none.
        QFile file(TestSupport::settingsFile());
        // A file that cannot be opened, for instance because it does not exist yet, also counts as
        // not written.
        QVERIFY(!file.open(QIODevice::ReadOnly) || !file.readAll().contains("N=3"));
        // Windows does not replace a file that is still open.
        file.close();
        QVERIFY(store.sync());
        QCOMPARE(SettingsStore::getProfileInt(section, QStringLiteral("N"), 0), 3);
        QCOMPARE(SettingsStore::getProfileString(section, QStringLiteral("T")),
                 QStringLiteral("text"));
    }

    // Writing what the store already holds leaves the file alone.
    void unchangedValuesAreNotWritten()
    {
        const QString section = QStringLiteral("Setting");
        SettingsStore::writeProfileInt(section, QStringLiteral("N"), 3);
        SettingsStore::writeProfileString(section, QStringLiteral("T"), QStringLiteral("text"));
        const QDateTime longAgo(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
        {
            QFile file(TestSupport::settingsFile());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // With the time set back to 2020, even a rewrite of identical content shows in the
            // check below.
            QVERIFY(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
        QVERIFY(SettingsStore::writeProfileInt(section, QStringLiteral("N"), 3));
        QVERIFY(SettingsStore::writeProfileString(section, QStringLiteral("T"),
                                                  QStringLiteral("text")));
        // Removing a key that does not exist is no change either, and still reports success.
        QVERIFY(SettingsStore::writeProfileString(section, QStringLiteral("Absent"), QString()));
        {
            // The scope ends the store before the time is checked, so a write from its destructor
            // would be noticed too.
            SettingsStore store;
            store.writeInt(section, QStringLiteral("N"), 3);
            QVERIFY(store.sync());
        }
        QCOMPARE(QFileInfo(TestSupport::settingsFile()).lastModified().toUTC(), longAgo);

        // The counter-check: a real change, 3 to 4, must move the time, or the test would also
        // pass for a store that writes nothing.
        QVERIFY(SettingsStore::writeProfileInt(section, QStringLiteral("N"), 4));
        QVERIFY(QFileInfo(TestSupport::settingsFile()).lastModified().toUTC() != longAgo);
        QCOMPARE(SettingsStore::getProfileInt(section, QStringLiteral("N"), 0), 4);
    }

    void keyTableNamesAreUnique()
    {
        QSet<QString> names;
        // The set drops duplicates, so two settings sharing a key name leave it smaller than the
        // table.
        for (const ToolSettingKey *key : SettingKey::All)
            names.insert(key->key());
        QCOMPARE(names.size(), int(SettingKey::All.size()));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
