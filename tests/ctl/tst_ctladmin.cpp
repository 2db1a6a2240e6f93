/*
 * Runs nq48ctl as a child process and judges it from outside: by its exit status, its two output
 * streams, the files it leaves and the messages the simulator logged. init starts a fresh
 * simulator with two units before each test and each data row, and cleanup stops it, so a test can
 * expect an empty log at its start. Plain runs go through ctl; tests that need a terminal, a
 * special standard stream, a size limit or a signal drive a QProcess themselves. The log is the
 * evidence for what was sent: FOND for searches, SETS for writes, REST for resets and FIRM for
 * firmware. The expected statuses are 0 for success, 1 when output or a backup cannot be written,
 * 2 for refused input and 16 for a command that was declined or interrupted.
 */
#include "CtlTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "core/protocol/DeviceInfoBlock.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <csignal>
#include <sys/stat.h>
#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

using namespace CtlTest;

// What administrators expect of nq48ctl beyond its commands: the version, JSON of a
// versioned schema, an output error that is not lost, the reset question, the wire
// trace and backup/restore, each against the simulator in the lab.
class TestCtlAdmin : public QObject
{
    Q_OBJECT

private slots:
    // A QSKIP here skips every test of the class, so nothing runs against a real network by
    // accident of the environment. AddressB is added once for the whole run, because init starts a
    // unit on it before every test and the simulator needs the address to exist by then.
    void initTestCase()
    {
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
        QVERIFY(SimProcess::addDeviceAddress(AddressB));
    }

    // QTest calls this before each row of a data-driven test too, so a unit that one row has
    // changed or reset does not carry over into the next. Both units use the password pw, which is
    // also what ctl supplies by default.
    void init()
    {
        // Settings and the store file are cleared before the simulator starts, so that no run sees
        // what an earlier one kept.
        TestSupport::clearSettings();
        QFile::remove(storeFile());
        // QVERIFY2 returns from init when the start fails; QTest then does not run the test
        // function, and the simulator's own error text is what gets reported.
        QVERIFY2(
            m_sim.start(
                {QStringLiteral("mac=%1,ip=%2,password=pw").arg(MacA, NetLab::deviceAddressText()),
                 QStringLiteral("mac=%1,ip=%2,password=pw").arg(MacB, AddressB)}),
            qPrintable(m_sim.errorText()));
    }

    void cleanup() { m_sim.stop(); }

    void version()
    {
        const CtlRun run = ctl({QStringLiteral("--version")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("nq48ctl %1\n").arg(QStringLiteral(NQ48_PRODUCT_VERSION)));
        // Asking for the version must not touch the network, so the simulator's log has to be
        // completely empty, not merely free of one kind of message.
        QVERIFY(m_sim.logLines().isEmpty());
    }

    void searchJson()
    {
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("--json"), QStringLiteral("search")});
        QCOMPARE(run.status, 0);
        const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(json.value(QStringLiteral("schema")).toString(), QStringLiteral("nq48ctl/1"));
        const QJsonArray units = json.value(QStringLiteral("units")).toArray();
        QCOMPARE(units.size(), 2);
        // Comparing whole objects also fails on an extra member, so adding one to the search
        // output means changing this expectation. The index makes the order part of the test: unit
        // A comes first and B second, as they were given to the simulator.
        QCOMPARE(units[1].toObject(),
                 (QJsonObject{{QStringLiteral("macAddress"), MacB},
                              {QStringLiteral("ipAddress"), AddressB},
                              {QStringLiteral("firmware"), QStringLiteral("1.23")},
                              {QStringLiteral("pcAddress"), NetLab::pcAddressText()}}));
    }

    void showNumbersAreNumbers()
    {
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("--mac"), MacA, QStringLiteral("show")});
        QCOMPARE(run.status, 0);
        const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(json.value(QStringLiteral("schema")).toString(), QStringLiteral("nq48ctl/1"));
        // isDouble is true for any JSON number and false for a string, so a value printed as "8"
        // fails here. The toInt checks below would not tell the cases apart by themselves as
        // clearly: toInt on a string gives 0.
        for (const char *name : {"baudRate", "dataBits", "stopBits", "localPort", "packetSize"})
            QVERIFY2(json.value(QLatin1String(name)).isDouble(), name);
        QCOMPARE(json.value(QStringLiteral("dataBits")).toInt(), 8);
        QCOMPARE(json.value(QStringLiteral("stopBits")).toInt(), 1);
    }

    // The rows differ in what produces the output: show and search print after talking to units,
    // while help prints without a search. Each has to notice the failed write.
    void outputErrorIsReported_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("show") << Quick + QStringList{QStringLiteral("--mac"), MacA,
                                                     QStringLiteral("show")};
        QTest::newRow("search") << Quick + QStringList{QStringLiteral("search")};
        QTest::newRow("help") << QStringList{QStringLiteral("--help")};
    }

    void outputErrorIsReported()
    {
        QFETCH(QStringList, arguments);
        QProcess process;
        process.setProcessEnvironment(withPassword("pw"));
        // Opening /dev/full succeeds, but every write to it fails with ENOSPC. Short output may
        // stay in a buffer until it is flushed, so the failure can appear as late as the end of
        // the program, after the command itself has succeeded.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(program(), arguments);
        QVERIFY(process.waitForFinished(60000));
        // The exit status is checked before the code, since exitCode means nothing after a crash.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("cannot write the output")), qPrintable(err));
    }

    // An empty line counts as a refusal, as the [N] in the prompt promises, and ends with status
    // 16 just like "n". With --yes no question may appear, so that row has no answer to write and
    // expects asked to be false.
    void resetAsksAtATerminal_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("asked");
        QTest::newRow("refused") << QStringList() << QByteArray("n\n") << 16 << true;
        QTest::newRow("no answer") << QStringList() << QByteArray("\n") << 16 << true;
        QTest::newRow("confirmed") << QStringList() << QByteArray("y\n") << 0 << true;
        QTest::newRow("--yes") << QStringList{QStringLiteral("--yes")} << QByteArray() << 0
                               << false;
    }

    // The program gets a pseudo-terminal as its standard input through script(1).
    void resetAsksAtATerminal()
    {
#ifdef Q_OS_WIN
        QSKIP("gives nq48ctl a terminal through script(1), which Windows does not have; the "
              "console prompt is to be tried on a Windows console");
#endif
        QFETCH(QStringList, options);
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(bool, asked);
        QStringList command{program()};
        // The command is built as a list and only then quoted, because script takes a single
        // string that it hands to a shell.
        command << Quick << options << QStringLiteral("reset") << MacB;
        QProcess process;
        process.setProcessEnvironment(withPassword("pw"));
        // Option q drops script's own start and end messages, e makes it return the exit status of
        // the command, which the check of exitCode needs, and c gives the command. The typescript
        // goes to /dev/null; the test reads the terminal output from script's standard output
        // instead.
        process.start(QStringLiteral("script"),
                      {QStringLiteral("-qec"), shellQuoted(command), QStringLiteral("/dev/null")});
        QVERIFY(process.waitForStarted());
        QByteArray out;
        if (asked) {
            // The condition is evaluated again on each try, and each read drains the pipe, so the
            // pieces are collected in out. A prompt that arrives split over two reads is still
            // found.
            QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).contains("[y/N]"),
                                     10000);
            // Checked between the prompt and the answer: a reset sent before the user has agreed
            // would otherwise look the same as a confirmed one.
            QVERIFY(m_sim.logLines(QStringLiteral("REST")).isEmpty());
            process.write(answer);
        }
        QVERIFY(process.waitForFinished(30000));
        out += process.readAllStandardOutput();
        QCOMPARE(process.exitCode(), status);
        QCOMPARE(out.contains("[y/N]"), asked);
        // The log must agree with the status: exactly one REST after a confirmed reset or --yes,
        // and none after a refusal.
        QCOMPARE(m_sim.logLines(QStringLiteral("REST")).size(), status == 0 ? 1 : 0);
    }

    // A script that runs reset must not hang on a question nobody sees. Here the child has no
    // terminal as its standard input, so the reset goes ahead without --yes and is sent exactly
    // once.
    void resetDoesNotAskWithoutATerminal()
    {
        const CtlRun run = ctl(Quick + QStringList{QStringLiteral("reset"), MacB});
        QCOMPARE(run.status, 0);
        QVERIFY(!run.err.contains(QStringLiteral("[y/N]")));
        QCOMPARE(m_sim.logLines(QStringLiteral("REST")).size(), 1);
    }

    void traceShowsEveryMessageMasked()
    {
        // The new password is deliberately unusual, because the test later looks for it anywhere
        // in the trace and a common word could turn up by chance.
        const QString passwordFile = writeFile(QStringLiteral("new-password"), "Zq9Xw7\n");
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("--trace"), QStringLiteral("--mac"), MacA,
                                    QStringLiteral("set"),
                                    QStringLiteral("searchPassword=@") + passwordFile});
        QCOMPARE(run.status, 0);
        const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Captures the direction, the four-letter message name or "-" where there is none, the
        // length, and the bytes as hex pairs or ** for masked ones. It is anchored at both ends
        // and applied to every line, so any other text on standard error fails the test.
        const QRegularExpression shape(QStringLiteral(
            R"(^\d\d:\d\d:\d\d\.\d\d\d udp (sent|recv) [\d.]+:\d+ > [\d.]+:\d+ ([A-Z]{4}|-) (\d+) ((?:[0-9a-f]{2}|\*\*)(?: (?:[0-9a-f]{2}|\*\*))*)$)"));
        QStringList kinds;
        for (const QString &line : lines) {
            const auto match = shape.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            QCOMPARE(match.captured(4).split(QLatin1Char(' ')).size(), match.captured(3).toInt());
            // kinds gets one entry per line, so an index found in it is valid for lines as well;
            // the lookup of the SETS line below depends on that.
            kinds << match.captured(1) + QLatin1Char(' ') + match.captured(2);
        }
        QCOMPARE(kinds.first(), QStringLiteral("sent FOND"));
        for (const char *kind : {"recv IAMI", "sent SETS", "recv SETI"})
            QVERIFY2(kinds.contains(QLatin1String(kind)), kind);
        // The first search is a broadcast. Its masked part is always eight bytes long, so the
        // trace does not give away that the password has only two characters.
        QVERIFY(lines.first().contains(
            QStringLiteral("> 255.255.255.255:5003 FOND 12 46 4f 4e 44 ** ** ** ** ** ** ** **")));
        // Neither the old nor the new password, in ASCII or in hex, anywhere.
        for (const QByteArray &secret : {QByteArray("pw      "), QByteArray("Zq9Xw7  ")}) {
            // toHex with a space separator gives the same lower-case pairs as the trace: "pw"
            // padded to eight becomes 70 77 followed by six times 20. The padded form is used
            // because that is how a password stands in a message.
            QVERIFY(!run.err.contains(QString::fromLatin1(secret.toHex(' '))));
            QVERIFY(!run.err.contains(QString::fromLatin1(secret.trimmed())));
        }
        const QString write = lines.at(kinds.indexOf(QStringLiteral("sent SETS")));
        // Sixteen masked bytes are two passwords of eight: SETS has one to authorise the change
        // and one to set, and both have to be hidden.
        QCOMPARE(write.count(QStringLiteral("**")), 16);
    }

    void traceOfFirmwareStream()
    {
        // The image is 104 bytes long: the four letters NQ48 and then 100 times z. The letters let
        // the test tell the front of the file from the data that follows it.
        const QString path = writeFile(QStringLiteral("nq48.bin"), "NQ48" + QByteArray(100, 'z'));
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("--trace"), QStringLiteral("--mac"), MacB,
                                    QStringLiteral("firmware"), path});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.contains(QRegularExpression(
                     QStringLiteral(R"(udp sent [\d.]+:5003 > 10\.48\.0\.3:5003 FIRM 187 )"))),
                 qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("tcp sent ")));
        // The stream opens with a four-byte length, highest byte first: 00 00 00 64 is 100, the
        // file without its four leading letters. The next block is then 100 bytes beginning with
        // 7a, the code of z. Stream data has no message name, hence the "-".
        QVERIFY(run.err.contains(QStringLiteral("> 10.48.0.3:5005 - 4 00 00 00 64")));
        QVERIFY(run.err.contains(QStringLiteral("> 10.48.0.3:5005 - 100 7a 7a")));
    }

    void backupChangeRestoreIsByteIdentical_data()
    {
        QTest::addColumn<bool>("secrets");
        QTest::newRow("without secrets") << false;
        QTest::newRow("with secrets") << true;
    }

    // Takes the unit's raw answer before the backup and compares it with the answer after a change
    // and a restore. Working on the raw bytes also covers fields that the JSON might drop or
    // round, which a comparison of two backups would miss.
    void backupChangeRestoreIsByteIdentical()
    {
        QFETCH(bool, secrets);
        const QByteArray before = searchAnswer(MacA, "FOND" + QByteArray("pw      "));
        QCOMPARE(before.size(), DeviceInfoBlock::Size);

        const QString file = TestSupport::temporaryFolder() + QStringLiteral("/unit.json");
        // Both rows use the same path, so the file is removed first; the permissions checked below
        // are then those of a file nq48ctl created.
        QFile::remove(file);
        QStringList options{QStringLiteral("--mac"), MacA, QStringLiteral("backup"), file};
        if (secrets)
            options.prepend(QStringLiteral("--include-secrets"));
        CtlRun run = ctl(Quick + options);
        QCOMPARE(run.status, 0);
#ifdef Q_OS_WIN
        if (secrets)
            QSKIP(
                "nq48ctl keeps a backup with secrets private by the Unix mode 0600; on Windows the "
                "file takes its folder's ACL, and a protection of its own is still to be done");
#endif
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
        // Only a backup with passwords has to be private to its owner. The mask 0777 leaves the
        // permission bits and drops the file type that st_mode also holds.
        if (secrets)
            QCOMPARE(info.st_mode & 0777, 0600u);
        const QJsonObject saved = readJson(file);
        QCOMPARE(saved.value(QStringLiteral("schema")).toString(), QStringLiteral("nq48ctl/1"));
        QCOMPARE(saved.contains(QStringLiteral("searchPassword")), secrets);
        if (secrets)
            QCOMPARE(saved.value(QStringLiteral("searchPassword")).toString(),
                     QStringLiteral("pw"));

        // Change settings, the search password among them when it is in the backup.
        const QString passwordFile = writeFile(QStringLiteral("pw2"), "other\n");
        QStringList change{QStringLiteral("--mac"),        MacA,
                           QStringLiteral("set"),          QStringLiteral("localPort=5000"),
                           QStringLiteral("dataBits=7"),   QStringLiteral("parity=odd"),
                           QStringLiteral("packetTime=77")};
        // The row without secrets must leave the password alone, since its backup could not bring
        // the old one back.
        if (secrets)
            change << QStringLiteral("searchPassword=@") + passwordFile;
        QCOMPARE(ctl(Quick + change).status, 0);
        // From here the unit answers to this password, so the search and the restore have to use
        // it. It is padded to eight characters for the raw message and trimmed again for the
        // environment.
        const QByteArray password = secrets ? "other   " : "pw      ";
        // Shows that the change really reached the unit; without this, a set that did nothing
        // would make the final comparison pass.
        QVERIFY(searchAnswer(MacA, "FOND" + password) != before);

        run = ctl(Quick + QStringList{QStringLiteral("restore"), file},
                  withPassword(password.trimmed()));
        QCOMPARE(run.status, 0);
        // The search uses pw again, so in the row with secrets the unit only answers if restore
        // has put the old password back. Hex text makes a difference readable in the test's
        // output.
        QCOMPARE(searchAnswer(MacA, "FOND" + QByteArray("pw      ")).toHex(), before.toHex());
    }

    // A file that others could read is not reused for the passwords: it is made anew.
    void backupWithSecretsReplacesAReadableFile()
    {
#ifdef Q_OS_WIN
        QSKIP("nq48ctl keeps a backup with secrets private by the Unix mode 0600; on Windows the "
              "file takes its folder's ACL, and a protection of its own is still to be done");
#endif
        const QString file = writeFile(QStringLiteral("shared.json"), "old\n");
        // Mode 0644. Writing into the existing file would keep that mode and leave the passwords
        // readable by others, so the 0600 expected below shows that it was not simply reused.
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("--include-secrets"), QStringLiteral("--mac"),
                                    MacA, QStringLiteral("backup"), file});
        QCOMPARE(run.status, 0);
        struct stat info = {};
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &info), 0);
        QCOMPARE(info.st_mode & 0777, 0600u);
        QCOMPARE(readJson(file).value(QStringLiteral("searchPassword")).toString(),
                 QStringLiteral("pw"));
        // The closing quote limits the search to a JSON string that ends in pw, as a password
        // printed to standard output would, so other text containing these letters does not
        // matter.
        QVERIFY(!run.out.contains(QStringLiteral("pw\"")));
    }

    // Each row is a set of members to put over a good backup, and the text the error must contain.
    // The text names the field at fault, so a refusal for some other reason does not count as a
    // pass.
    void restoreRefusesBadBackups_data()
    {
        QTest::addColumn<QJsonObject>("changes");
        QTest::addColumn<QString>("message");
        const auto row = [](const char *name, QJsonObject changes, const char *message) {
            QTest::newRow(name) << changes << QString::fromLatin1(message);
        };
        row("port 0", {{QStringLiteral("localPort"), 0}}, "localPort");
        row("baud", {{QStringLiteral("baudRate"), 14400}}, "baudRate");
        row("address", {{QStringLiteral("ipAddress"), QStringLiteral("10.1")}}, "ipAddress");
        row("wrong kind", {{QStringLiteral("dhcpEnabled"), QJsonArray()}}, "dhcpEnabled");
        row("unknown", {{QStringLiteral("colour"), 1}}, "colour");
        // domainName is the one row whose refusal depends on the unit and not on the file alone,
        // so restoreRefusesBadBackups lets it search first.
        row("extended change", {{QStringLiteral("domainName"), QStringLiteral("a.example")}},
            "MaskSetting");
        row("wrong schema", {{QStringLiteral("schema"), QStringLiteral("nq48ctl/0")}}, "schema");
        // What set refuses across fields, restore refuses too.
        row("address 0.x without DHCP",
            {{QStringLiteral("ipAddress"), QStringLiteral("0.1.2.3")},
             {QStringLiteral("dhcpEnabled"), false}},
            "ipAddress must not begin with 0 unless dhcpEnabled is 1");
        row("mask 0.0.0.0 without DHCP",
            {{QStringLiteral("subnetMask"), QStringLiteral("0.0.0.0")},
             {QStringLiteral("dhcpEnabled"), false}},
            "subnetMask must not be 0.0.0.0 unless dhcpEnabled is 1");
        // Numbers are JSON numbers and switches true or false, nothing that reads as one.
        row("port as true", {{QStringLiteral("localPort"), true}},
            "localPort in the backup must be a JSON number");
        // Read as octal, 023421 is 10001, a perfectly good port, so only a check of the JSON kind
        // can refuse it.
        row("port as octal text", {{QStringLiteral("localPort"), QStringLiteral("023421")}},
            "localPort in the backup must be a JSON number");
        row("switch as 1", {{QStringLiteral("dhcpEnabled"), 1}},
            "dhcpEnabled in the backup must be true or false");
        row("switch as text", {{QStringLiteral("dhcpEnabled"), QStringLiteral("true")}},
            "dhcpEnabled in the backup must be true or false");
        row("address as number", {{QStringLiteral("ipAddress"), 167772162}},
            "ipAddress in the backup must be a string");
        // This is a JSON number, so it passes the check of the kind. The range has to be checked
        // while the value is still a double, because converting one that does not fit to an
        // integer is undefined in C++.
        row("port too large to convert", {{QStringLiteral("localPort"), 1e300}}, "localPort");
    }

    // Every field is checked before anything is written.
    void restoreRefusesBadBackups()
    {
        QFETCH(QJsonObject, changes);
        QFETCH(QString, message);
        const QString file = TestSupport::temporaryFolder() + QStringLiteral("/bad.json");
        QFile::remove(file);
        QCOMPARE(
            ctl(Quick + QStringList{QStringLiteral("--mac"), MacA, QStringLiteral("backup"), file})
                .status,
            0);
        QJsonObject backup = readJson(file);
        // insert replaces a member that exists and adds one that does not, so the same loop serves
        // a bad value and the unknown field colour. Everything else stays as the unit reported it,
        // leaving the change as the only reason for a refusal.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            backup.insert(it.key(), it.value());
        writeFile(QStringLiteral("bad.json"), QJsonDocument(backup).toJson());
        // The backup above has already talked to the simulator, so the number of searches is noted
        // here and compared afterwards instead of being expected to be zero.
        const int searches = int(m_sim.logLines(QStringLiteral("FOND")).size());
        const CtlRun run = ctl(Quick + QStringList{QStringLiteral("restore"), file});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(m_sim.logLines(QStringLiteral("SETS")).isEmpty());
        if (!changes.contains(QStringLiteral("domainName"))) // the extended rule needs the unit
            QCOMPARE(m_sim.logLines(QStringLiteral("FOND")).size(), searches);
    }

    // The search takes all zeros for "any unit", so a command would act on whichever
    // answers first.
    void zeroMacIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        const QString zero = QStringLiteral("00:00:00:00:00:00");
        QTest::newRow("set") << QStringList{QStringLiteral("--mac"), zero, QStringLiteral("set"),
                                            QStringLiteral("packetTime=55")};
        QTest::newRow("show") << QStringList{QStringLiteral("--mac"), zero, QStringLiteral("show")};
        QTest::newRow("firmware") << QStringList{QStringLiteral("--mac"), zero,
                                                 QStringLiteral("firmware"), QStringLiteral("@")};
        QTest::newRow("search") << QStringList{QStringLiteral("--mac"), zero,
                                               QStringLiteral("search")};
        QTest::newRow("reset") << QStringList{QStringLiteral("reset"), zero};
        // This row is only a marker: the backup it needs can be made only once the simulator runs,
        // so the test function recognises the lone word and appends the file.
        QTest::newRow("restore of a zero backup") << QStringList{QStringLiteral("restore")};
    }

    void zeroMacIsRefused()
    {
        QFETCH(QStringList, arguments);
        const QString firmware =
            writeFile(QStringLiteral("nq48.bin"), "NQ48" + QByteArray(100, 'z'));
        // Stands in for the firmware path, which is not known when the rows are made. The file has
        // to be a usable image, so that the MAC address is the only thing wrong with the command.
        arguments.replaceInStrings(QStringLiteral("@"), firmware);
        if (arguments == QStringList{QStringLiteral("restore")}) {
            const QString file = TestSupport::temporaryFolder() + QStringLiteral("/zero.json");
            QFile::remove(file);
            QCOMPARE(ctl(Quick +
                         QStringList{QStringLiteral("--mac"), MacA, QStringLiteral("backup"), file})
                         .status,
                     0);
            QJsonObject backup = readJson(file);
            backup.insert(QStringLiteral("macAddress"), QStringLiteral("00:00:00:00:00:00"));
            // A changed setting makes the backup differ from the unit, so a restore that did go
            // ahead would have something to write and would show up as SETS in the log.
            backup.insert(QStringLiteral("packetTime"), 55);
            writeFile(QStringLiteral("zero.json"), QJsonDocument(backup).toJson());
            arguments << file;
        }
        const int searches = int(m_sim.logLines(QStringLiteral("FOND")).size());
        const CtlRun run = ctl(Quick + arguments);
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("00:00:00:00:00:00 is not a unit's MAC address")),
                 qPrintable(run.err));
        // Refusing after a search would be too late, since with an all-zero address any unit may
        // answer. The count must therefore stay as it was after the backup, if there was one.
        QCOMPARE(m_sim.logLines(QStringLiteral("FOND")).size(), searches);
        QVERIFY(m_sim.logLines(QStringLiteral("SETS")).isEmpty());
        QVERIFY(m_sim.logLines(QStringLiteral("FIRM")).isEmpty());
    }

    // Every file nq48ctl reads or writes must be a regular file: a device, a named pipe
    // or a link to one is neither read (it may never end, or wait for a writer), nor
    // written, nor removed, and nothing is sent for it.
    void hostileFilesAreRefused_data()
    {
        QTest::addColumn<QString>("use");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        // Crossed with the kinds below this gives 5 × 5 = 25 rows. The first three uses read the
        // file and end with status 2 as bad input; the two backups write it and end with status 1.
        const char *const uses[] = {"restore", "password-file", "searchPassword", "backup",
                                    "backup with secrets"};
        // Device numbers as on Linux: null, zero, full.
        const char *const kinds[] = {"named pipe", "null device", "zero device", "full device",
                                     "link to standard output"};
        for (const char *use : uses) {
            for (const char *kind : kinds) {
                const bool writes = QByteArray(use).startsWith("backup");
                QTest::newRow(QByteArray(QByteArray(use) + ", " + kind).constData())
                    << QString::fromLatin1(use) << QString::fromLatin1(kind) << (writes ? 1 : 2);
            }
        }
    }

    void hostileFilesAreRefused()
    {
#ifdef Q_OS_WIN
        QSKIP("makes device nodes and named pipes of POSIX");
#else
        QFETCH(QString, use);
        QFETCH(QString, kind);
        QFETCH(int, status);
        // Each row gets a folder of its own, so the listing at the end shows exactly what this run
        // left behind. The folder is deleted with the object, also when a check returns early.
        QTemporaryDir folder(TestSupport::temporaryFolder() + QStringLiteral("/hostile-XXXXXX"));
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("target"));
        const QByteArray name = QFile::encodeName(path);
        int made = -1;
        if (kind == QLatin1String("named pipe"))
            made = ::mkfifo(name.constData(), 0600);
        else if (kind == QLatin1String("link to standard output"))
            made = ::symlink("/proc/self/fd/1", name.constData());
        else
            made = ::mknod(name.constData(), S_IFCHR | 0666,
                           ::makedev(1, kind == QLatin1String("null device")   ? 3
                                        : kind == QLatin1String("zero device") ? 5
                                                                               : 7));
        // Creating a device node needs privileges on Linux; without them the device rows stop here
        // rather than pass for the wrong reason.
        QCOMPARE(made, 0);
        struct stat before = {};
        // lstat describes the link itself, where stat would follow it. Mode, device number and
        // inode are compared at the end, which catches a node that was removed and made again
        // under the same name.
        QCOMPARE(::lstat(name.constData(), &before), 0);

        QStringList arguments = Quick;
        if (use == QLatin1String("restore"))
            arguments << QStringLiteral("restore") << path;
        else if (use == QLatin1String("password-file"))
            arguments << QStringLiteral("--password-file") << path << QStringLiteral("search");
        else if (use == QLatin1String("searchPassword"))
            arguments << QStringLiteral("--mac") << MacA << QStringLiteral("set")
                      << QStringLiteral("searchPassword=@") + path;
        else if (use == QLatin1String("backup"))
            arguments << QStringLiteral("--mac") << MacA << QStringLiteral("backup") << path;
        else
            arguments << QStringLiteral("--include-secrets") << QStringLiteral("--mac") << MacA
                      << QStringLiteral("backup") << path;

        QProcess process;
        process.setProcessEnvironment(withPassword("pw"));
        process.start(program(), arguments);
        // Standard input is at its end from the start, so if the program hangs, it is not because
        // it waits for typed input.
        process.closeWriteChannel();
        // Fixed, a refusal takes well under a second; a wait that only SIGKILL ends would
        // hold the test to its time-out.
        const bool ended = process.waitForFinished(10000);
        // The child is ended before the check, because QVERIFY2 returns from the function at once
        // when it fails.
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        QVERIFY2(ended, "nq48ctl was still waiting on the file after 10 s");
        const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QCOMPARE(process.exitCode(), status);
        QVERIFY2(err.contains(QStringLiteral("not a regular file")), qPrintable(err));
        // A backup written through the link to standard output would end up here, passwords
        // included.
        QVERIFY2(!out.contains(QStringLiteral("searchPassword")), qPrintable(out));
        QVERIFY(m_sim.logLines(QStringLiteral("SETS")).isEmpty());

        // The node is still there, the same one.
        struct stat after = {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_rdev, before.st_rdev);
        QCOMPARE(after.st_ino, before.st_ino);
        // And nothing is left beside it.
        QCOMPARE(
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("target")});
#endif
    }

    // A backup that cannot be written whole (here: a file size limit) leaves the old file
    // as it was, neither cut short nor removed, and no new file beside it.
    void failedBackupKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("secrets");
        QTest::newRow("without secrets") << false;
        QTest::newRow("with secrets") << true;
    }

    void failedBackupKeepsTheOldFile()
    {
#ifdef Q_OS_WIN
        QSKIP("limits the file size with setrlimit");
#else
        QFETCH(bool, secrets);
        QTemporaryDir folder(TestSupport::temporaryFolder() + QStringLiteral("/failed-XXXXXX"));
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("unit.json"));
        // At 30 bytes the old content is well below the limit of 100 set for the child, while a
        // backup is longer. The limit therefore hits the new backup and not the old file.
        const QByteArray old = "{\"schema\": \"an older backup\"}\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(old), old.size());
        }
        QStringList arguments = Quick;
        if (secrets)
            arguments << QStringLiteral("--include-secrets");
        arguments << QStringLiteral("--mac") << MacA << QStringLiteral("backup") << path;
        QProcess process;
        process.setProcessEnvironment(withPassword("pw"));
        // Runs in the child between fork and exec, so the limit binds nq48ctl and not the test
        // itself. An ignored signal stays ignored across exec, which is what lets the program see
        // the failed write as an error. Only calls that are safe after a fork belong here.
        process.setChildProcessModifier([] {
            // Writes past 100 bytes fail with EFBIG instead of ending the program.
            ::signal(SIGXFSZ, SIG_IGN);
            const struct rlimit limit = {100, 100};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        process.start(program(), arguments);
        QVERIFY(process.waitForFinished(30000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        // Being ended by the signal would also leave the old file intact, so the test insists on a
        // normal exit with the error reported.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("cannot write")), qPrintable(err));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        QCOMPARE(
            QDir(folder.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("unit.json")});
#endif
    }

    // Standard input that never ends a line (here /dev/zero) ends the password read at
    // the bound, as a password file does, instead of growing until memory runs out.
    void endlessPasswordInputIsBounded()
    {
#ifdef Q_OS_WIN
        QSKIP("reads /dev/zero");
#endif
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the variable set, nq48ctl would have its password and never read standard input,
        // and the test would show nothing.
        env.remove(QStringLiteral("NQ48_SEARCH_PASSWORD"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setStandardInputFile(QStringLiteral("/dev/zero"));
        process.start(program(), Quick + QStringList{QStringLiteral("search")});
        const bool ended = process.waitForFinished(5000);
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        QVERIFY2(ended, "nq48ctl was still reading standard input after 5 s");
        QCOMPARE(process.exitCode(), 2);
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        // /dev/zero delivers zero bytes without ever a line end, so the read has to stop by length
        // alone. Finding more than eight characters is then an ordinary input error with status 2,
        // and no search goes out.
        QVERIFY2(err.contains(QStringLiteral("more than 8 characters")), qPrintable(err));
        QVERIFY(m_sim.logLines(QStringLiteral("FOND")).isEmpty());
    }

    // SIGTERM or SIGINT ends a wait for input, as it ends an exchange.
    void signalEndsThePasswordWait_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void signalEndsThePasswordWait()
    {
#ifdef Q_OS_WIN
        QSKIP("sends POSIX signals");
#else
        QFETCH(int, signal);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("NQ48_SEARCH_PASSWORD"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program(), Quick + QStringList{QStringLiteral("search")});
        QVERIFY(process.waitForStarted());
        // Standard input stays open and silent: nq48ctl waits for the password line.
        QTest::qWait(300);
        // Tells a program that waits from one that has already given up; without it, an early exit
        // would make the signal look effective.
        QCOMPARE(process.state(), QProcess::Running);
        ::kill(pid_t(process.processId()), signal);
        const bool ended = process.waitForFinished(5000);
        if (!ended) {
            process.kill();
            process.waitForFinished();
        }
        QVERIFY2(ended, "nq48ctl kept waiting after the signal");
        // A normal exit shows that the signal was handled and did not simply kill the process.
        // Status 16 is the same as for a declined reset.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 16);
        QVERIFY(m_sim.logLines(QStringLiteral("FOND")).isEmpty());
#endif
    }

private:
    // Follows the place where QSettings keeps its files on Unix, below XDG_CONFIG_HOME. The test
    // environment has to set that variable: without it the path would be relative to the current
    // folder.
    static QString storeFile()
    {
        return QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
            .filePath(QStringLiteral("Pluvo Systems/NQ48ConfigTool.conf"));
    }

    // Inside single quotes a POSIX shell takes every character literally except the quote itself.
    // That one is written by closing the quotes, adding an escaped quote and opening them again:
    // it's becomes 'it'\''s'. The loop copies each word because replace changes it in place.
    static QString shellQuoted(const QStringList &words)
    {
        QStringList quoted;
        for (QString word : words)
            quoted << QLatin1Char('\'') + word.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
                          QLatin1Char('\'');
        return quoted.join(QLatin1Char(' '));
    }

    // Truncates a file that exists, which restoreRefusesBadBackups and zeroMacIsRefused use to
    // overwrite the backup they have just read with an altered one. The path returned is in the
    // shared temporary folder, so equal names mean the same file.
    static QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = TestSupport::temporaryFolder() + QLatin1Char('/') + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
        return path;
    }

    // A file that cannot be opened or is not a JSON object gives an empty object, so the caller's
    // comparison of a member fails instead of the helper.
    static QJsonObject readJson(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // The password comes through the environment by default; a test that has changed the unit's
    // password passes its own environment.
    static CtlRun ctl(const QStringList &arguments,
                      const QProcessEnvironment &env = withPassword("pw"))
    {
        return runCtl(arguments, env);
    }

    SimProcess m_sim;
};

// QProcess needs an application object but no display, hence the variant without a GUI. The moc
// file is included after the class because Q_OBJECT is used in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCtlAdmin)
#include "tst_ctladmin.moc"
