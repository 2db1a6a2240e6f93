#include "TestSupport.h"
#include "core/settings/SettingsStore.h"
#include "core/settings/ToolSettings.h"

#include <QSettings>
#include <QTest>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void init() { TestSupport::clearSettings(); }

    void storeIsRedirected()
    {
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
        QTest::newRow("smallest") << int(-2147483647 - 1);
    }
    void integersRoundTrip()
    {
        QFETCH(int, value);
        const QString section = QStringLiteral("Setting");
        SettingsStore::writeProfileInt(section, QStringLiteral("N"), value);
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
        SettingsStore::writeProfileString(section, QStringLiteral("N"), QStringLiteral("12abc"));
        QCOMPARE(SettingsStore::getProfileInt(section, QStringLiteral("N"), 5), 5);
    }

    void textsRoundTripAndNullRemoves()
    {
        const QString section = QStringLiteral("Setting");
        const QString key = QStringLiteral("HOST_DESC");
        const QString text = QStringLiteral("Intel(R) Ethernet, 1 Gbps \"LAN\"; 日本語");
        SettingsStore::writeProfileString(section, key, text);
        QCOMPARE(SettingsStore::getProfileString(section, key), text);

        SettingsStore::writeProfileString(section, key, QStringLiteral(""));
        QSettings file(TestSupport::settingsFile(), QSettings::IniFormat);
        QVERIFY(file.contains(QStringLiteral("Setting/HOST_DESC")));

        SettingsStore::writeProfileString(section, key, QString());
        file.sync();
        QVERIFY(!file.contains(QStringLiteral("Setting/HOST_DESC")));
    }

    void keyTableNamesAreUnique()
    {
        QSet<QString> names;
        for (const ToolSettingKey *key : SettingKey::All)
            names.insert(key->key());
        QCOMPARE(names.size(), int(SettingKey::All.size()));
    }
};

QTEST_GUILESS_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
