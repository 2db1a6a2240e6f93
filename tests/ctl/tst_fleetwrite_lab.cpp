/*
 * Runs the nq48ctl tool against simulated units and compares its exit status and printed report
 * with what the units, the simulator's log and the journal then show. A test starts units through
 * startUnits() or the simulator directly, runs commands through ctl(), and reads settings back
 * through settingsNow(), which saves a new inventory with the same tool. init() clears the
 * settings and the journal before each test and cleanup() stops the simulator, so units and
 * journal entries do not carry over. The temporary folder and its file counter do live through the
 * whole class, which is why generated file names are numbered.
 */
#include "CtlTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "core/protocol/Journal.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace CtlTest;

namespace {

// Size of the full fleet. Numbers 8 and 9 lie just beyond it and serve canaryAndFailureThreshold()
// as the units whose writes fail.
constexpr int Units = 8;

// The number is written as two hexadecimal digits, so 9 ends in 09 and 10 would end in 0A. Upper
// case matters: the tests compare these strings exactly with the tool's report and with the
// simulator's log.
QString unitMac(int n)
{
    return QStringLiteral("02:48:00:00:02:%1").arg(n, 2, 16, QLatin1Char('0')).toUpper();
}

QString unitAddress(int n)
{
    return QStringLiteral("10.48.0.%1").arg(120 + n);
}

// Dropping empty parts removes the one after the final newline, so the size of the list is the
// number of report lines.
QStringList lines(const QString &out)
{
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Text that does not parse as a JSON object gives an empty object. The failure then shows in the
// caller's comparison, where the expected key is missing.
QJsonObject jsonOf(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

// nq48ctl changing the settings of many units: a template, an address sheet, assignments
// and a replacement, each planned, sent the first unit alone, read back and reported;
// backups into a folder and resets of several.
class TestFleetWriteLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips all tests of the class, so a machine without the lab
        // reports a reason and not a row of failures.
        if (const QString missing = labMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(m_folder.isValid());
        // User data is directed into the temporary folder before the first init() runs, because
        // init() deletes the journal file.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_folder.filePath(QStringLiteral("data"))));
        // Two addresses more than the fleet has units: .128 and .129 belong to the units 8 and 9
        // of the failure test.
        for (int n = 0; n < Units + 2; ++n)
            QVERIFY(SimProcess::addDeviceAddress(unitAddress(n)));
    }
    void init()
    {
        TestSupport::clearSettings();
        // Tests count journal lines from zero. Entries left by an earlier test would break counts
        // such as one line per unit.
        QFile::remove(Journal::userDataFile());
    }
    // Qt Test calls this after a failed test too, so a check that leaves a test early does not
    // leave its units answering the next one.
    void cleanup() { m_sim.stop(); }

    // Every unit gets the template's settings and keeps its address; each write is
    // journaled with its fields before and after.
    void templateOnEveryUnit()
    {
        startUnits(Units);
        // The template starts as unit 0's own backup, so the fields not altered below already
        // match the units and the report should name only real changes.
        QJsonObject model = backupOf(unitMac(0));
        model.insert(QStringLiteral("localPort"), 4001);
        model.insert(QStringLiteral("baudRate"), 115200);
        // An address that no unit has. If the template's address were applied, it would appear
        // both in the report lines and in the settings read afterwards.
        model.insert(QStringLiteral("ipAddress"), QStringLiteral("10.48.0.99"));
        const CtlRun run = ctl({QStringLiteral("--all"), QStringLiteral("template"),
                                writeFile(QStringLiteral("template.json"), model)});
        QCOMPARE(run.status, 0);
        const QStringList report = lines(run.out);
        QCOMPARE(report.size(), Units);
        // The exact comparison also proves what is absent: no ipAddress change and no field that
        // already had the template's value. The lines are expected in ascending MAC order.
        for (int n = 0; n < Units; ++n)
            QCOMPARE(report[n], QStringLiteral("%1 ok: localPort 10001 -> 4001, baudRate 9600 -> "
                                               "115200")
                                    .arg(unitMac(n)));
        // Asks the units again, so the check rests on what they hold and not on what the template
        // run claimed.
        const QHash<QString, QJsonObject> now = settingsNow();
        for (int n = 0; n < Units; ++n) {
            const QJsonObject unit = now.value(unitMac(n));
            QCOMPARE(unit.value(QStringLiteral("localPort")).toInt(), 4001);
            QCOMPARE(unit.value(QStringLiteral("ipAddress")).toString(), unitAddress(n));
        }
        // Eight units, eight write datagrams: none is left out and none is written twice.
        QCOMPARE(m_sim.logLines(QStringLiteral("SETS")).size(), Units);

        const QList<QByteArray> journal = journalLines();
        QCOMPARE(journal.size(), Units);
        const QJsonObject first = QJsonDocument::fromJson(journal.first()).object();
        QCOMPARE(first.value(QStringLiteral("operation")).toString(), QStringLiteral("template"));
        // The list of changes keeps the order of the report line, so localPort stands first and
        // baudRate after it.
        const QJsonObject change =
            first.value(QStringLiteral("changes")).toArray().first().toObject();
        QCOMPARE(change.value(QStringLiteral("field")).toString(), QStringLiteral("localPort"));
        QCOMPARE(change.value(QStringLiteral("before")).toInt(), 10001);
        QCOMPARE(change.value(QStringLiteral("after")).toInt(), 4001);
    }

    // The preview: each unit's changes, and nothing but the search sent.
    void dryRunSendsNothing()
    {
        startUnits(3);
        const CtlRun run =
            ctl({QStringLiteral("--all"), QStringLiteral("--dry-run"), QStringLiteral("--json"),
                 QStringLiteral("set"), QStringLiteral("localPort=4002")});
        QCOMPARE(run.status, 0);
        const QJsonObject document = jsonOf(run.out);
        QVERIFY(document.value(QStringLiteral("dryRun")).toBool());
        const QJsonArray units = document.value(QStringLiteral("units")).toArray();
        QCOMPARE(units.size(), 3);
        for (const QJsonValue &unit : units) {
            QCOMPARE(unit[QStringLiteral("state")].toString(), QStringLiteral("planned"));
            const QJsonObject change = unit[QStringLiteral("changes")][0].toObject();
            QCOMPARE(change.value(QStringLiteral("after")).toInt(), 4002);
        }
        // Gives a datagram still on its way time to reach the simulator's log. Without the pause,
        // an empty log could merely mean that the check came too early.
        QTest::qWait(200);
        QVERIFY(m_sim.logLines(QStringLiteral("SETS")).isEmpty());
        QVERIFY(journalLines().isEmpty());
    }

    // Commissioning: each unit of the sheet gets its own fixed address and port.
    void addressesFromASheet()
    {
        startUnits(Units);
        // This sheet has a heading row, while those in badInput_data() begin with data at once;
        // the tool has to take both.
        QStringList rows{QStringLiteral("MAC,IP address,Subnet mask,Gateway,Port")};
        for (int n = 0; n < Units; ++n)
            rows << QStringLiteral("%1,10.48.0.%2,255.255.255.0,10.48.0.1,%3")
                        .arg(unitMac(n))
                        .arg(200 + n)
                        .arg(5000 + n);
        const CtlRun run =
            ctl({QStringLiteral("addresses"), writeText(QStringLiteral("a.csv"), rows)});
        QCOMPARE(run.status, 0);
        QCOMPARE(lines(run.out).size(), Units);
        // The units are looked up by MAC, the one part of their identity that the sheet leaves
        // alone.
        const QHash<QString, QJsonObject> now = settingsNow();
        for (int n = 0; n < Units; ++n) {
            const QJsonObject unit = now.value(unitMac(n));
            QCOMPARE(unit.value(QStringLiteral("ipAddress")).toString(),
                     QStringLiteral("10.48.0.%1").arg(200 + n));
            QCOMPARE(unit.value(QStringLiteral("localPort")).toInt(), 5000 + n);
        }
    }

    // Each row holds a command, the lines of its input file and a part of the expected message.
    // Arguments such as @file, @backup and @inventory are placeholders that badInput() replaces
    // with real paths, because no units are running yet when the rows are built.
    void badInput_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("file");
        QTest::addColumn<QString>("message");
        const QString row0 =
            QStringLiteral("%1,10.48.0.200,255.255.255.0,10.48.0.1").arg(unitMac(0));
        // The second MAC is in lower case and has another address. Still it must count as the same
        // unit, and the message gives it in upper case.
        QTest::newRow("a MAC twice")
            << QStringList{QStringLiteral("addresses"), QStringLiteral("@file")}
            << QStringList{row0, QStringLiteral("%1,10.48.0.201,255.255.255.0,10.48.0.1")
                                     .arg(unitMac(0).toLower())}
            << QStringLiteral("line 2: %1 is on line 1 already").arg(unitMac(0));
        QTest::newRow("an address twice")
            << QStringList{QStringLiteral("addresses"), QStringLiteral("@file")}
            << QStringList{row0,
                           QStringLiteral("%1,10.48.0.200,255.255.255.0,10.48.0.1").arg(unitMac(1))}
            << QStringLiteral("line 2: 10.48.0.200 is on line 1 already");
        // With a semicolon for the comma the line does not split, so it is read as a single cell.
        QTest::newRow("a malformed row")
            << QStringList{QStringLiteral("addresses"), QStringLiteral("@file")}
            << QStringList{row0, QStringLiteral("%1;10.48.0.201").arg(unitMac(1))}
            << QStringLiteral("line 2: 1 cells");
        QTest::newRow("an address another unit keeps")
            << QStringList{QStringLiteral("addresses"), QStringLiteral("@file")}
            << QStringList{QStringLiteral("%1,%2,255.255.255.0,10.48.0.1")
                               .arg(unitMac(0), unitAddress(1))}
            << QStringLiteral("would be shared with %1").arg(unitMac(1));
        QTest::newRow("a template of another schema")
            << QStringList{QStringLiteral("--all"), QStringLiteral("template"),
                           QStringLiteral("@file")}
            << QStringList{QStringLiteral("{\"schema\": \"nq48ctl/9\", \"macAddress\": "
                                          "\"02:48:00:00:02:00\"}")}
            << QStringLiteral("is not a backup of schema nq48ctl/1");
        // The template is a real backup, which leaves the missing choice of units as the only
        // mistake.
        QTest::newRow("a template without units")
            << QStringList{QStringLiteral("template"), QStringLiteral("@backup")} << QStringList{}
            << QStringLiteral("template: choose the units with --all, --units or --mac");
        // The inventory is saved with units 0 and 1 running, so it cannot hold the old unit named
        // here.
        QTest::newRow("replace from an inventory without the unit")
            << QStringList{QStringLiteral("replace"), QStringLiteral("02:48:00:00:0F:01"),
                           unitMac(1), QStringLiteral("--from"), QStringLiteral("@inventory")}
            << QStringList{} << QStringLiteral("does not hold 02:48:00:00:0F:01");
    }
    // Status 2 stands for a command refused before any write, unlike 1 for units that failed and
    // 18 for a run that was stopped. The log check at the end confirms that no write went out.
    void badInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, file);
        QFETCH(QString, message);
        startUnits(2);
        for (QString &argument : arguments) {
            if (argument == QLatin1String("@file"))
                argument = writeText(QStringLiteral("input"), file);
            else if (argument == QLatin1String("@backup"))
                argument = writeFile(QStringLiteral("b.json"), backupOf(unitMac(0)));
            else if (argument == QLatin1String("@inventory"))
                argument = inventoryFile();
        }
        // Filling in a backup or an inventory has already run the tool against these units, so the
        // command under test gets freshly started ones.
        m_sim.stop();
        startUnits(2);
        const CtlRun run = ctl(arguments);
        QCOMPARE(run.status, 2);
        // Either stream will do. A planning conflict such as a shared address, for one, is printed
        // on standard output, as replaceAUnit() shows.
        QVERIFY2(run.err.contains(message) || run.out.contains(message), qPrintable(run.err));
        QTest::qWait(100);
        QVERIFY(m_sim.logLines(QStringLiteral("SETS")).isEmpty());
    }

    // A unit that confirmed the write but did not keep a field fails the read back.
    void readBackCatchesAFieldNotKept()
    {
        // The unit that loses its port is second, so the write to the first one succeeds and the
        // run goes on to reach it.
        QVERIFY(m_sim.start(
            {QStringLiteral("mac=%1,ip=%2").arg(unitMac(0), unitAddress(0)),
             QStringLiteral("mac=%1,ip=%2,forget=localPort").arg(unitMac(1), unitAddress(1))}));
        // Two fields are set so that the report has to tell them apart: packetTime is kept and
        // must not be named, localPort must.
        const CtlRun run = ctl({QStringLiteral("--mac"), unitMac(0), QStringLiteral("--mac"),
                                unitMac(1), QStringLiteral("set"), QStringLiteral("localPort=4003"),
                                QStringLiteral("packetTime=50")});
        QCOMPARE(run.status, 1);
        const QStringList report = lines(run.out);
        QCOMPARE(report.size(), 2);
        QVERIFY2(report[0].startsWith(unitMac(0) + QStringLiteral(" ok")), qPrintable(report[0]));
        QCOMPARE(report[1],
                 QStringLiteral("%1 failed: written, but did not keep localPort").arg(unitMac(1)));
        QVERIFY(run.err.contains(QStringLiteral("set: 1 of 2 units failed")));
    }

    // The first unit alone: when its write fails, no other is written; later a stop
    // once failures reach the bound.
    void canaryAndFailureThreshold()
    {
        // The first entry stands for units 0 to 3, which take writes. Units 8 and 9 are separate
        // entries because theirs must fail.
        QVERIFY(
            m_sim.start({QStringLiteral("mac=%1,ip=%2,count=4").arg(unitMac(0), unitAddress(0)),
                         QStringLiteral("mac=%1,ip=%2,nowrite").arg(unitMac(8), unitAddress(8)),
                         QStringLiteral("mac=%1,ip=%2,nowrite").arg(unitMac(9), unitAddress(9))}));
        // The failing unit heads the list although its MAC is the highest, so it is the file's
        // order that decides which unit is written alone.
        CtlRun run = ctl({QStringLiteral("--units"),
                          writeText(QStringLiteral("u1"), {unitMac(8), unitMac(0), unitMac(1)}),
                          QStringLiteral("set"), QStringLiteral("localPort=4005")});
        QCOMPARE(run.status, 18);
        QStringList report = lines(run.out);
        QCOMPARE(report.size(), 3);
        QVERIFY2(report[0].startsWith(unitMac(8) + QStringLiteral(" failed")),
                 qPrintable(report[0]));
        QCOMPARE(report[1], QStringLiteral("%1 not-started").arg(unitMac(0)));
        QCOMPARE(report[2], QStringLiteral("%1 not-started").arg(unitMac(1)));
        // Only the presence of writes is checked, not their number, and then that each was meant
        // for unit 8. This has to come before the second run, which adds writes to the same log.
        QVERIFY(!m_sim.logLines(QStringLiteral("SETS")).isEmpty());
        for (const QJsonObject &line : m_sim.logLines(QStringLiteral("SETS")))
            QCOMPARE(line.value(QStringLiteral("mac")).toString(), unitMac(8));

        // One unit at a time makes the outcome predictable: 0 succeeds, 8 fails (first failure), 1
        // succeeds, 9 fails (second failure, bound reached), so 2 and 3 are never started. With
        // several in parallel, these might already be under way.
        run = ctl(
            {QStringLiteral("--units"),
             writeText(QStringLiteral("u2"),
                       {unitMac(0), unitMac(8), unitMac(1), unitMac(9), unitMac(2), unitMac(3)}),
             QStringLiteral("--parallel"), QStringLiteral("1"), QStringLiteral("--max-failures"),
             QStringLiteral("2"), QStringLiteral("set"), QStringLiteral("localPort=4006")});
        QCOMPARE(run.status, 18);
        report = lines(run.out);
        QCOMPARE(report.size(), 6);
        QVERIFY(report[0].startsWith(unitMac(0) + QStringLiteral(" ok")));
        QVERIFY(report[1].startsWith(unitMac(8) + QStringLiteral(" failed")));
        QVERIFY(report[2].startsWith(unitMac(1) + QStringLiteral(" ok")));
        QVERIFY(report[3].startsWith(unitMac(9) + QStringLiteral(" failed")));
        QCOMPARE(report[4], QStringLiteral("%1 not-started").arg(unitMac(2)));
        QCOMPARE(report[5], QStringLiteral("%1 not-started").arg(unitMac(3)));
    }

    // A new password is journaled only as changed, and the read back asks with it.
    void passwordChangeOnMany()
    {
        startUnits(3);
        // The password reaches the tool through a file named after the @, so the command line
        // carries only a path.
        const QString secret = writeText(QStringLiteral("secret"), {QStringLiteral("Zq7secrt")});
        const CtlRun run =
            ctl({QStringLiteral("--all"), QStringLiteral("set"),
                 QStringLiteral("searchPassword=@") + secret, QStringLiteral("localPort=4007")});
        QCOMPARE(run.status, 0);
        QCOMPARE(lines(run.out).size(), 3);
        QVERIFY(!run.out.contains(QStringLiteral("Zq7secrt")));
        QFile journal(Journal::userDataFile());
        QVERIFY(journal.open(QIODevice::ReadOnly));
        // The raw bytes are searched and not parsed fields, so the password would be found
        // wherever in an entry it stood.
        const QByteArray bytes = journal.readAll();
        // One match per unit. The port change in the same entry is no match, since it is recorded
        // with its values before and after.
        QCOMPARE(bytes.count("\"change\":\"changed\""), qsizetype(3));
        QVERIFY(!bytes.contains("Zq7secrt"));
    }

    // One file per unit, named by its MAC.
    void backupIntoAFolder()
    {
        startUnits(Units);
        const QString folder = m_folder.filePath(QStringLiteral("backups"));
        // The folder has to exist first: backupOf() passes a path in the same place and gets a
        // single file there.
        QVERIFY(QDir().mkpath(folder));
        const CtlRun run = ctl({QStringLiteral("--all"), QStringLiteral("backup"), folder});
        QCOMPARE(run.status, 0);
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), Units);
        for (int n = 0; n < Units; ++n) {
            // Colons become hyphens in the name, as in 02-48-00-00-02-00.json for unit 0.
            QFile file(QDir(folder).filePath(
                unitMac(n).replace(QLatin1Char(':'), QLatin1Char('-')) + QStringLiteral(".json")));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            // A matching MAC inside the file shows that the contents were not swapped between
            // units.
            QCOMPARE(jsonOf(QString::fromUtf8(file.readAll()))
                         .value(QStringLiteral("macAddress"))
                         .toString(),
                     unitMac(n));
        }
    }

    // Units 1 and 3 are picked out of 0 to 3, so a reset that strayed to a neighbour would show in
    // the log.
    void resetOfTwo()
    {
        startUnits(4);
        const CtlRun run = ctl({QStringLiteral("--mac"), unitMac(1), QStringLiteral("--mac"),
                                unitMac(3), QStringLiteral("reset"), QStringLiteral("--yes")});
        QCOMPARE(run.status, 0);
        QCOMPARE(lines(run.out),
                 (QStringList{QStringLiteral("%1 ok: reset to factory settings").arg(unitMac(1)),
                              QStringLiteral("%1 ok: reset to factory settings").arg(unitMac(3))}));
        QStringList reset;
        for (const QJsonObject &line : m_sim.logLines(QStringLiteral("REST")))
            reset << line.value(QStringLiteral("mac")).toString();
        // A unit may be logged more than once. Removing repeats keeps the first of each, so the
        // order of the resets is still compared.
        reset.removeDuplicates();
        QCOMPARE(reset, (QStringList{unitMac(1), unitMac(3)}));
    }

    // The new unit takes the old one's settings, address included, from a backup or an
    // inventory; with the old one still answering on that address, nothing is sent.
    void replaceAUnit_data()
    {
        QTest::addColumn<bool>("fromInventory");
        QTest::newRow("from a backup") << false;
        QTest::newRow("from an inventory") << true;
    }
    // Runs the simulator three times: with the old unit alone to make the source file, with both
    // units to see the replacement refused, and with the new unit alone to see it succeed.
    void replaceAUnit()
    {
        QFETCH(bool, fromInventory);
        startUnits(1);
        // A port other than the initial 10001 proves later that the new unit's settings came from
        // the source.
        QVERIFY(ctl({QStringLiteral("--mac"), unitMac(0), QStringLiteral("set"),
                     QStringLiteral("localPort=4010")})
                    .status == 0);
        // Has to be made while the old unit still answers; the file then outlasts the simulator.
        const QString source = fromInventory
                                   ? inventoryFile()
                                   : writeFile(QStringLiteral("old.json"), backupOf(unitMac(0)));
        m_sim.stop();

        const QString newMac = QStringLiteral("02:48:00:00:0E:01");
        QVERIFY(m_sim.start({QStringLiteral("mac=%1,ip=%2").arg(unitMac(0), unitAddress(0)),
                             QStringLiteral("mac=%1,ip=%2").arg(newMac, unitAddress(1))}));
        CtlRun run =
            ctl({QStringLiteral("replace"), unitMac(0), newMac, QStringLiteral("--from"), source});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.out.contains(QStringLiteral("would be shared with %1").arg(unitMac(0))),
                 qPrintable(run.out));
        m_sim.stop();

        QVERIFY(m_sim.start({QStringLiteral("mac=%1,ip=%2").arg(newMac, unitAddress(1))}));
        run =
            ctl({QStringLiteral("replace"), unitMac(0), newMac, QStringLiteral("--from"), source});
        QCOMPARE(run.status, 0);
        // Only the start of the line is compared, since other changes, the port among them, may
        // follow the address.
        QVERIFY2(run.out.startsWith(
                     newMac +
                     QStringLiteral(" ok: ipAddress %1 -> %2").arg(unitAddress(1), unitAddress(0))),
                 qPrintable(run.out));
        const QJsonObject now = settingsNow().value(newMac);
        QCOMPARE(now.value(QStringLiteral("localPort")).toInt(), 4010);
        QCOMPARE(now.value(QStringLiteral("ipAddress")).toString(), unitAddress(0));
    }

private:
    // The simulator counts MAC and address up together from unit 0, so a count of 3 gives units
    // ending in 00 to 02 at .120 to .122, matching unitMac() and unitAddress().
    void startUnits(int count)
    {
        QVERIFY2(m_sim.start({QStringLiteral("mac=%1,ip=%2,count=%3")
                                  .arg(unitMac(0), unitAddress(0))
                                  .arg(count)}),
                 qPrintable(m_sim.errorText()));
    }

    // All runs of the tool pass through here, so options and environment common to them are set in
    // one place.
    CtlRun ctl(const QStringList &arguments)
    {
        return runCtl(Quick + arguments, withPassword(QByteArray()));
    }

    // Returns an empty object when the run fails or its file cannot be opened. The counter gives
    // each call a file of its own, so an older backup is never read by mistake.
    QJsonObject backupOf(const QString &mac)
    {
        const QString path = m_folder.filePath(QStringLiteral("backup-%1.json").arg(++m_files));
        const CtlRun run = ctl({QStringLiteral("--mac"), mac, QStringLiteral("backup"), path});
        if (run.status != 0)
            return {};
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return jsonOf(QString::fromUtf8(file.readAll()));
    }

    QString inventoryFile()
    {
        const QString path = m_folder.filePath(QStringLiteral("inventory-%1.json").arg(++m_files));
        ctl({QStringLiteral("inventory"), QStringLiteral("save"), path});
        return path;
    }

    // Every unit's settings as the units now hold them.
    QHash<QString, QJsonObject> settingsNow()
    {
        const QString path = inventoryFile();
        QFile file(path);
        QHash<QString, QJsonObject> units;
        // Without a readable inventory the result is empty. Callers then see default values, such
        // as port 0 where 4001 is expected, and fail there.
        if (!file.open(QIODevice::ReadOnly))
            return units;
        for (const QJsonValue &unit :
             jsonOf(QString::fromUtf8(file.readAll())).value(QStringLiteral("units")).toArray())
            units.insert(unit[QStringLiteral("macAddress")].toString(), unit.toObject());
        return units;
    }

    // A journal that does not exist counts as empty, which is what dryRunSendsNothing() expects.
    // The split leaves an empty piece after the last newline, and removing it makes the size equal
    // the number of entries.
    QList<QByteArray> journalLines()
    {
        QFile file(Journal::userDataFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> found = file.readAll().split('\n');
        found.removeAll(QByteArray());
        return found;
    }

    // The number goes in front so that the extension survives, as in 3-a.csv. Each list element
    // becomes one line, which the line numbers in the badInput() messages depend on.
    QString writeText(const QString &name, const QStringList &text)
    {
        const QString path = m_folder.filePath(QStringLiteral("%1-%2").arg(++m_files).arg(name));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.join(QLatin1Char('\n')).toUtf8() + '\n');
        return path;
    }

    QString writeFile(const QString &name, const QJsonObject &document)
    {
        // The indented JSON goes in as one element although it spans several lines; the extra
        // newline at the end is mere white space to a JSON parser.
        return writeText(name, {QString::fromUtf8(QJsonDocument(document).toJson())});
    }

    QTemporaryDir m_folder{TestSupport::temporaryFolder() + QStringLiteral("/fleetwrite.XXXXXX")};
    // Not reset between tests, because the folder and the files in it last as long as the class.
    int m_files = 0;
    SimProcess m_sim;
};

QTEST_GUILESS_MAIN(TestFleetWriteLab)
#include "tst_fleetwrite_lab.moc"
