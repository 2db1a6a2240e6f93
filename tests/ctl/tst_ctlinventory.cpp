/*
 * Records the units of a simulated network with nq48ctl inventory save and compares later states
 * with that record through inventory check. saveThenCheck is the main path: it saves, checks an
 * unchanged network, changes it by restarting the simulator with other units and checks again, as
 * text and as JSON. The remaining tests feed check bad records, give both verbs special files and
 * try wrong arguments. The simulator is started by each test that needs it and not by init, since
 * the set of units differs. A check that finds differences ends with status 10, which keeps it
 * apart from 2 for refused input.
 */
#include "CtlTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace CtlTest;

namespace {
const QString MacC = QStringLiteral("00:11:22:33:44:77");
const QString AddressC = QStringLiteral("10.48.0.4");
const QString MacD = QStringLiteral("00:11:22:33:44:88");
const QString AddressD = QStringLiteral("10.48.0.5");

QString spec(const QString &mac, const QString &address, const QString &extra = QString())
{
    return QStringLiteral("mac=%1,ip=%2").arg(mac, address) +
           (extra.isEmpty() ? QString() : QLatin1Char(',') + extra);
}
} // namespace

// nq48ctl inventory save and check against the simulator: a record of three units, then
// a changed setting, a unit gone, one added, other firmware and a shared address.
class TestCtlInventory : public QObject
{
    Q_OBJECT

private slots:
    // All further addresses are added once, D's included, although D only appears in the second
    // half of saveThenCheck. A reason returned by labMissing skips the whole class.
    void initTestCase()
    {
        if (const QString missing = labMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        for (const QString &address : {AddressB, AddressC, AddressD})
            QVERIFY(SimProcess::addDeviceAddress(address));
        QVERIFY(m_folder.isValid());
        m_state = m_folder.filePath(QStringLiteral("state.json"));
        m_inventory = m_folder.filePath(QStringLiteral("inventory.json"));
    }

    // Removing the state file matters as much as removing the record: settings kept from an
    // earlier test would otherwise be loaded by the next simulator.
    void init()
    {
        TestSupport::clearSettings();
        QFile::remove(m_state);
        QFile::remove(m_inventory);
    }

    void cleanup() { m_sim.stop(); }

    void saveThenCheck()
    {
        // The state file lets unit A keep its changed port when the simulator is stopped and
        // started again with a different set of units.
        QVERIFY2(m_sim.start({spec(MacA, NetLab::deviceAddressText()), spec(MacB, AddressB),
                              spec(MacC, AddressC)},
                             {QStringLiteral("--state"), m_state}),
                 qPrintable(m_sim.errorText()));
        CtlRun run = ctl({QStringLiteral("inventory"), QStringLiteral("save"), m_inventory});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out.trimmed(), QStringLiteral("3 units recorded in %1").arg(m_inventory));
        QFile file(m_inventory);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
        QCOMPARE(saved.value(QStringLiteral("schema")).toString(), QStringLiteral("nq48ctl/1"));
        QCOMPARE(saved.value(QStringLiteral("kind")).toString(), QStringLiteral("inventory"));
        const QJsonArray units = saved.value(QStringLiteral("units")).toArray();
        QCOMPARE(units.size(), 3);
        for (const QJsonValue &unit : units) {
            const QJsonObject object = unit.toObject();
            QCOMPARE(object.value(QStringLiteral("firmware")).toString(), QStringLiteral("1.23"));
            // The record uses the types of the show output, so a port is a JSON number. For the
            // password it only says whether one is set; the password itself must not be in the
            // file.
            QVERIFY(object.value(QStringLiteral("localPort")).isDouble());
            QVERIFY(object.value(QStringLiteral("searchPasswordSet")).isBool());
            QVERIFY(!object.contains(QStringLiteral("searchPassword")));
        }

        // Nothing has changed yet, so this check guards against false alarms: status 0 and a
        // single line of output.
        run = ctl({QStringLiteral("inventory"), QStringLiteral("check"), m_inventory});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out.trimmed(), QStringLiteral("3 units as recorded in %1").arg(m_inventory));

        // One setting changed, C gone, D new and set to B's address, B with other firmware.
        QCOMPARE(ctl({QStringLiteral("--mac"), MacA, QStringLiteral("set"),
                      QStringLiteral("localPort=4005")})
                     .status,
                 0);
        // The changed port has to survive this stop, because the next start reads unit A back from
        // the same state file.
        QVERIFY(m_sim.stop());
        // C is left out and so counts as missing, and B returns with firmware 1.30 in place of
        // 1.23. D runs on AddressD but reports AddressB in its settings, which makes it an
        // unexpected unit and the cause of a duplicate address at once.
        QVERIFY2(m_sim.start({spec(MacA, NetLab::deviceAddressText()),
                              spec(MacB, AddressB, QStringLiteral("fw=1.30")),
                              spec(MacD, AddressD, QStringLiteral("blockip=") + AddressB)},
                             {QStringLiteral("--state"), m_state}),
                 qPrintable(m_sim.errorText()));
        run = ctl({QStringLiteral("inventory"), QStringLiteral("check"), m_inventory});
        QCOMPARE(run.status, 10);
        // Five lines are expected, one for each kind of difference. They are looked up by content,
        // so their order is free, and the count afterwards makes sure that there is no sixth.
        QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.contains(QStringLiteral("missing: %1 (recorded at %2)").arg(MacC, AddressC)),
                 qPrintable(run.out));
        QVERIFY2(lines.contains(QStringLiteral("unexpected: %1 at %2").arg(MacD, AddressB)),
                 qPrintable(run.out));
        QVERIFY2(lines.contains(QStringLiteral("drifted: %1 localPort: 10001 -> 4005").arg(MacA)),
                 qPrintable(run.out));
        QVERIFY2(lines.contains(QStringLiteral("firmware: %1 recorded 1.23, now 1.30").arg(MacB)),
                 qPrintable(run.out));
        // The two units that share the address may be named in either order, since that can depend
        // on which one answered first.
        QVERIFY2(lines.contains(QStringLiteral("duplicate address: %1 has %2, %3")
                                    .arg(AddressB, std::min(MacB, MacD), std::max(MacB, MacD))) ||
                     lines.contains(QStringLiteral("duplicate address: %1 has %2, %3")
                                        .arg(AddressB, std::max(MacB, MacD), std::min(MacB, MacD))),
                 qPrintable(run.out));
        // Nothing else: D differs from nothing recorded, the rest of A is as it was.
        QCOMPARE(lines.size(), 5);

        run = ctl({QStringLiteral("inventory"), QStringLiteral("check"), QStringLiteral("--json"),
                   m_inventory});
        QCOMPARE(run.status, 10);
        const QJsonObject report = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(report.value(QStringLiteral("schema")).toString(), QStringLiteral("nq48ctl/1"));
        QCOMPARE(report.value(QStringLiteral("differs")).toBool(), true);
        // A missing key or an empty list gives an empty object here, so the comparison that
        // follows fails with a readable message.
        const auto first = [&report](const char *key) {
            return report.value(QLatin1String(key)).toArray().first().toObject();
        };
        QCOMPARE(first("missing").value(QStringLiteral("macAddress")).toString(), MacC);
        QCOMPARE(first("unexpected").value(QStringLiteral("macAddress")).toString(), MacD);
        // The whole object is compared, so the old and new port must be JSON numbers: 10001 as
        // recorded and 4005 as set above, with no further members.
        QCOMPARE(first("drifted"),
                 (QJsonObject{{QStringLiteral("macAddress"), MacA},
                              {QStringLiteral("field"), QStringLiteral("localPort")},
                              {QStringLiteral("recorded"), 10001},
                              {QStringLiteral("now"), 4005}}));
        QCOMPARE(first("firmware").value(QStringLiteral("now")).toString(), QStringLiteral("1.30"));
        QCOMPARE(first("duplicateAddresses").value(QStringLiteral("ipAddress")).toString(),
                 AddressB);
    }

    void notAnInventory_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // Left open on purpose: each row adds the value of units and the closing brace, so head +
        // "[7]}" is a complete document whose only unit is the number 7.
        const QByteArray head = R"({"schema":"nq48ctl/1","kind":"inventory","units":)";
        QTest::newRow("broken JSON") << QByteArray("{\"schema\":") << QStringLiteral("JSON");
        QTest::newRow("array") << QByteArray("[]") << QStringLiteral("not a JSON object");
        // A backup of a single unit has the right schema but no kind, so the schema alone is not
        // enough to accept a file.
        QTest::newRow("backup") << QByteArray(
                                       R"({"schema":"nq48ctl/1","macAddress":"00:11:22:33:44:55"})")
                                << QStringLiteral("not an inventory");
        QTest::newRow("other schema")
            << QByteArray(R"({"schema":"nq48ctl/2","kind":"inventory","units":[]})")
            << QStringLiteral("not an inventory");
        QTest::newRow("units not an array")
            << head + "{}}" << QStringLiteral("units is not an array");
        QTest::newRow("unit not an object") << head + "[7]}" << QStringLiteral("units[0] is not");
        QTest::newRow("bad MAC") << head + R"([{"macAddress":"00:11"}]})"
                                 << QStringLiteral("units[0].macAddress");
        // The MAC address is valid here, so the check gets past it and has to notice that the
        // other fields are absent.
        QTest::newRow("field missing")
            << head + R"([{"macAddress":"00:11:22:33:44:55"}]})" << QStringLiteral("has no ");
        QTest::newRow("port as text") << head + "[" + unitWith("localPort", "\"4001\"") + "]}"
                                      << QStringLiteral("units[0].localPort");
        QTest::newRow("address not one") << head + "[" + unitWith("ipAddress", "\"10.48.0\"") + "]}"
                                         << QStringLiteral("units[0].ipAddress");
        QTest::newRow("unknown field") << head + "[" + unitWith("colour", "\"red\"") + "]}"
                                       << QStringLiteral("unknown field 'colour'");
        // Both units come from the same sample and so have the same MAC address; only the port
        // differs. The second one, units[1], is the one reported.
        QTest::newRow("MAC twice")
            << head + "[" + unitWith("localPort", "1") + "," + unitWith("localPort", "2") + "]}"
            << QStringLiteral("units[1].macAddress");
    }

    // Refused before anything is sent, naming what is wrong.
    void notAnInventory()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QVERIFY2(m_sim.start({spec(MacA, NetLab::deviceAddressText())}),
                 qPrintable(m_sim.errorText()));
        QFile file(m_inventory);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        // Closing flushes the buffered content to the disk; nq48ctl, a separate process, could
        // otherwise read an empty file.
        file.close();
        const CtlRun run = ctl({QStringLiteral("inventory"), QStringLiteral("check"), m_inventory});
        QCOMPARE(run.status, 2);
        // One line feed means one line of error text: the reason, without a usage text or a second
        // message after it.
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QVERIFY(m_sim.logLines().isEmpty());
    }

    void specialFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << QStringLiteral("folder");
#ifndef Q_OS_WIN
        QTest::newRow("named pipe") << QStringLiteral("fifo");
        QTest::newRow("link to /dev/zero") << QStringLiteral("zero");
#endif
    }

    // Neither read nor written: check refuses at once, save leaves it as it is.
    void specialFiles()
    {
        QFETCH(QString, kind);
        QVERIFY2(m_sim.start({spec(MacA, NetLab::deviceAddressText())}),
                 qPrintable(m_sim.errorText()));
        const QString path = m_folder.filePath(QStringLiteral("special"));
        // All rows use the same path, one after the other, so each has to remove what it made at
        // the end.
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("zero")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
#ifndef Q_OS_WIN
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        }
        CtlRun run = ctl({QStringLiteral("inventory"), QStringLiteral("check"), path});
        QCOMPARE(run.status, 2);
        // Looked at before save runs, because only check is held to sending nothing for such a
        // file.
        QVERIFY(m_sim.logLines().isEmpty());
        run = ctl({QStringLiteral("inventory"), QStringLiteral("save"), path});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("cannot write")), qPrintable(run.err));
        QFileInfo info(path);
        // What must not be found is a regular file put in place of the special one. The link needs
        // its own test, as isFile would look at its target.
        QVERIFY(info.isDir() || info.isSymLink() || !info.isFile());
        if (kind == QLatin1String("folder"))
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no file") << QStringList{QStringLiteral("inventory"),
                                                QStringLiteral("save")};
        QTest::newRow("other verb") << QStringList{QStringLiteral("inventory"),
                                                   QStringLiteral("list"), QStringLiteral("f")};
        QTest::newRow("with --mac")
            << QStringList{QStringLiteral("--mac"), MacA, QStringLiteral("inventory"),
                           QStringLiteral("save"), QStringLiteral("f")};
    }
    // No simulator is started here, since wrong arguments have to be refused without one. The rows
    // cover a missing file name, an unknown verb and --mac, which inventory does not accept.
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        const CtlRun run = ctl(arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
    }

private:
    // A unit as show prints it, with one field replaced or added.
    static QByteArray unitWith(const char *field, const QByteArray &value)
    {
        QJsonObject unit = QJsonDocument::fromJson(sampleUnit()).object();
        unit.insert(QLatin1String(field), QJsonValue());
        QByteArray text = QJsonDocument(unit).toJson(QJsonDocument::Compact);
        const QByteArray key = QByteArray("\"") + field + "\":";
        return text.replace(QByteArray(key + "null"), QByteArray(key + value));
    }

    // Has to stay a complete and valid unit. If a field were missing, the rows built with unitWith
    // could be refused for that and not for the fault they are meant to show.
    static QByteArray sampleUnit()
    {
        return R"({"macAddress":"00:11:22:33:44:55","firmware":"1.23","deviceType":1,
            "pcAddress":"10.48.0.1","operationMode":"server","ipAddress":"10.48.0.2",
            "subnetMask":"255.255.255.0","defaultGateway":"0.0.0.0","localPort":10001,
            "serverIpAddress":"0.0.0.0","serverPort":10001,"baudRate":9600,"baudRateCode":3,
            "dataBits":8,"parity":"none","stopBits":1,"flowControl":"none","packetCharacter":0,
            "packetSize":0,"packetTime":0,"disconnectTime":0,"keepAliveInterval":0,
            "debugOff":false,"dhcpEnabled":false,"udpMode":false,"dnsConnect":false,
            "serialConfigMode":false,"connectPasswordEnabled":false,"dnsServer":"0.0.0.0",
            "remotePeerIpAddress":"0.0.0.0","domainName":"","triggerCode":"000000",
            "searchPasswordSet":false,"connectPasswordSet":false})";
    }

    static CtlRun ctl(const QStringList &arguments)
    {
        return runCtl(Quick + arguments, withPassword(""));
    }

    // Created with the test object and deleted together with it, so the state file and the record
    // last for the whole run unless init removes them.
    QTemporaryDir m_folder{TestSupport::temporaryFolder() + QStringLiteral("/inventory.XXXXXX")};
    QString m_state;
    QString m_inventory;
    SimProcess m_sim;
};

QTEST_GUILESS_MAIN(TestCtlInventory)
#include "tst_ctlinventory.moc"
