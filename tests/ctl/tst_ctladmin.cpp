/*
 * Checks what scripts and operators rely on when they run nq48ctl: stable JSON, a failed write
 * that shows in the exit status, a question before a reset, a trace without passwords and backups
 * that restore a unit byte for byte. Each test starts with no stored settings and a new simulator
 * whose two units share a search password, which ctl() supplies by default. The backup tests
 * compare raw search answers from before and after, and have to ask with whichever password the
 * unit holds at that moment.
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
#include <QRegularExpression>
#include <QTest>
#include <QUdpSocket>

#include <sys/stat.h>

using namespace CtlTest;

// What administrators expect of nq48ctl beyond its commands: the version, JSON of a
// versioned schema, an output error that is not lost, the reset question, the wire
// trace and backup/restore, each against the simulator in the lab.
class TestCtlAdmin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
        QVERIFY(SimProcess::addDeviceAddress(AddressB));
    }

    void init()
    {
        TestSupport::clearSettings();
        // The result is not checked, because remove() also returns false when there was no store
        // to delete.
        QFile::remove(storeFile());
        // Both units are given a password, so a run without it would find neither. This also gives
        // the trace and backup tests a secret to look for.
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
        // The whole output is compared, so even an additional line would fail. The version has to
        // come without any network traffic.
        QCOMPARE(run.out, QStringLiteral("nq48ctl %1\n").arg(QStringLiteral(NQ48_PRODUCT_VERSION)));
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
        // Comparing whole objects also catches an additional or renamed key, which lookups of
        // single values would miss.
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
        // JSON has one number type, so isDouble() is true for whole numbers as well. It is false
        // for a number written as a string, which is the mistake looked for here.
        for (const char *name : {"baudRate", "dataBits", "stopBits", "localPort", "packetSize"})
            QVERIFY2(json.value(QLatin1String(name)).isDouble(), name);
        QCOMPARE(json.value(QStringLiteral("dataBits")).toInt(), 8);
        QCOMPARE(json.value(QStringLiteral("stopBits")).toInt(), 1);
    }

    void outputErrorIsReported_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("show") << Quick + QStringList{QStringLiteral("--mac"), MacA,
                                                     QStringLiteral("show")};
        QTest::newRow("search") << Quick + QStringList{QStringLiteral("search")};
        // Help needs no unit and no search, so this row covers plain text output by itself.
        QTest::newRow("help") << QStringList{QStringLiteral("--help")};
    }

    void outputErrorIsReported()
    {
        QFETCH(QStringList, arguments);
        QProcess process;
        process.setProcessEnvironment(withPassword("pw"));
        // Opening this device succeeds but every write to it fails as on a full disk. With
        // buffered output the error may show only at the flush, so a program that ignores that
        // result would end with 0.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(program(), arguments);
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("cannot write the output")), qPrintable(err));
    }

    void resetAsksAtATerminal_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("asked");
        QTest::newRow("refused") << QStringList() << QByteArray("n\n") << 16 << true;
        // A bare Enter takes the default of the [y/N] question, which is no.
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
        command << Quick << options << QStringLiteral("reset") << MacB;
        QProcess process;
        process.setProcessEnvironment(withPassword("pw"));
        // The -e option makes script pass on the exit status of nq48ctl, without which the status
        // check below would say nothing about it. -q drops script's own messages, and the
        // recording goes to /dev/null.
        process.start(QStringLiteral("script"),
                      {QStringLiteral("-qec"), shellQuoted(command), QStringLiteral("/dev/null")});
        QVERIFY(process.waitForStarted());
        QByteArray out;
        if (asked) {
            // The question may come without a line end, so its text is searched for in all output
            // so far. The answer is written only once the question has been seen.
            QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).contains("[y/N]"),
                                     10000);
            // Asking has to come before acting: no reset may be on the wire while the question is
            // still open.
            QVERIFY(m_sim.logLines(QStringLiteral("REST")).isEmpty());
            process.write(answer);
        }
        QVERIFY(process.waitForFinished(30000));
        out += process.readAllStandardOutput();
        QCOMPARE(process.exitCode(), status);
        // In the --yes row nothing was read before the program ended, so this check over the
        // complete output is the one that proves no question was asked.
        QCOMPARE(out.contains("[y/N]"), asked);
        QCOMPARE(m_sim.logLines(QStringLiteral("REST")).size(), status == 0 ? 1 : 0);
    }

    void resetDoesNotAskWithoutATerminal()
    {
        // The child's standard input is no terminal here. A script could not answer a question, so
        // the reset goes ahead without one.
        const CtlRun run = ctl(Quick + QStringList{QStringLiteral("reset"), MacB});
        QCOMPARE(run.status, 0);
        QVERIFY(!run.err.contains(QStringLiteral("[y/N]")));
        QCOMPARE(m_sim.logLines(QStringLiteral("REST")).size(), 1);
    }

    void traceShowsEveryMessageMasked()
    {
        const QString passwordFile = writeFile(QStringLiteral("new-password"), "Zq9Xw7\n");
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("--trace"), QStringLiteral("--mac"), MacA,
                                    QStringLiteral("set"),
                                    QStringLiteral("searchPassword=@") + passwordFile});
        QCOMPARE(run.status, 0);
        const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A trace line gives the time in milliseconds, the direction, source and destination, the
        // tag or a dash, the length, and then each byte as two hexadecimal digits or, when masked,
        // two stars.
        const QRegularExpression shape(QStringLiteral(
            R"(^\d\d:\d\d:\d\d\.\d\d\d udp (sent|recv) [\d.]+:\d+ > [\d.]+:\d+ ([A-Z]{4}|-) (\d+) ((?:[0-9a-f]{2}|\*\*)(?: (?:[0-9a-f]{2}|\*\*))*)$)"));
        QStringList kinds;
        for (const QString &line : lines) {
            const auto match = shape.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            // The number of byte groups must equal the stated length. Masked bytes count too, so
            // masking hides a value but not its size.
            QCOMPARE(match.captured(4).split(QLatin1Char(' ')).size(), match.captured(3).toInt());
            kinds << match.captured(1) + QLatin1Char(' ') + match.captured(2);
        }
        QCOMPARE(kinds.first(), QStringLiteral("sent FOND"));
        for (const char *kind : {"recv IAMI", "sent SETS", "recv SETI"})
            QVERIFY2(kinds.contains(QLatin1String(kind)), kind);
        // The 12 bytes are the four of the tag, readable as 46 4f 4e 44, and eight masked ones for
        // the password.
        QVERIFY(lines.first().contains(
            QStringLiteral("> 255.255.255.255:5003 FOND 12 46 4f 4e 44 ** ** ** ** ** ** ** **")));
        // Neither the old nor the new password, in ASCII or in hex, anywhere.
        for (const QByteArray &secret : {QByteArray("pw      "), QByteArray("Zq9Xw7  ")}) {
            QVERIFY(!run.err.contains(QString::fromLatin1(secret.toHex(' '))));
            QVERIFY(!run.err.contains(QString::fromLatin1(secret.trimmed())));
        }
        // kinds gained one entry for each line, so an index found in one list is valid in the
        // other.
        const QString write = lines.at(kinds.indexOf(QStringLiteral("sent SETS")));
        // The search password just set accounts for eight of these 16 masked bytes.
        QCOMPARE(write.count(QStringLiteral("**")), 16);
    }

    void traceOfFirmwareStream()
    {
        const QString path = writeFile(QStringLiteral("nq48.bin"), "NQ48" + QByteArray(100, 'z'));
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("--trace"), QStringLiteral("--mac"), MacB,
                                    QStringLiteral("firmware"), path});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.contains(QRegularExpression(
                     QStringLiteral(R"(udp sent [\d.]+:5003 > 10\.48\.0\.3:5003 FIRM 187 )"))),
                 qPrintable(run.err));
        QVERIFY(run.err.contains(QStringLiteral("tcp sent ")));
        // The stream opens with the image size in four bytes, highest first: 100 is 00 00 00 64.
        // The image follows as 100 bytes of 7a, the letter z, without the file's four-byte marker.
        // The dash stands where a datagram would show its tag.
        QVERIFY(run.err.contains(QStringLiteral("> 10.48.0.3:5005 - 4 00 00 00 64")));
        QVERIFY(run.err.contains(QStringLiteral("> 10.48.0.3:5005 - 100 7a 7a")));
    }

    void backupChangeRestoreIsByteIdentical_data()
    {
        QTest::addColumn<bool>("secrets");
        QTest::newRow("without secrets") << false;
        QTest::newRow("with secrets") << true;
    }

    void backupChangeRestoreIsByteIdentical()
    {
        QFETCH(bool, secrets);
        const QByteArray before = searchAnswer(MacA, "FOND" + QByteArray("pw      "));
        // Two missing answers would compare equal at the end. The size check makes sure that there
        // is a real block to compare with.
        QCOMPARE(before.size(), DeviceInfoBlock::Size);

        const QString file = TestSupport::temporaryFolder() + QStringLiteral("/unit.json");
        // Both rows use the same name, so the file of an earlier row or run must not decide the
        // mode of this one.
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
        // Masking with 0777 leaves the permission bits and drops the file type that st_mode also
        // holds. Only a backup with passwords must be private to its owner.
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
        // Without secrets in the backup, restore could not bring the old password back, and the
        // final comparison would fail. So the password is changed only in the other row.
        if (secrets)
            change << QStringLiteral("searchPassword=@") + passwordFile;
        QCOMPARE(ctl(Quick + change).status, 0);
        const QByteArray password = secrets ? "other   " : "pw      ";
        // Proves that the change reached the unit; otherwise a restore that did nothing would pass
        // as well.
        QVERIFY(searchAnswer(MacA, "FOND" + password) != before);

        // No --mac is given, as the backup itself names the unit. The password has to be the
        // current one, since the unit no longer answers to the one saved in the file.
        run = ctl(Quick + QStringList{QStringLiteral("restore"), file},
                  withPassword(password.trimmed()));
        QCOMPARE(run.status, 0);
        // The search uses the original password, so with secrets it also shows that restore put it
        // back. Comparing as hexadecimal text makes a difference readable in the test log.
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
        // Set explicitly, so that the file is readable by others whatever the umask of the test
        // run is.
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
        // The closing quote limits the check to a JSON string that ends in the password, so other
        // output containing these two letters does not fail it.
        QVERIFY(!run.out.contains(QStringLiteral("pw\"")));
    }

    void restoreRefusesBadBackups_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("port 0") << QStringLiteral("localPort") << QJsonValue(0)
                                << QStringLiteral("localPort");
        QTest::newRow("baud") << QStringLiteral("baudRate") << QJsonValue(14400)
                              << QStringLiteral("baudRate");
        QTest::newRow("address") << QStringLiteral("ipAddress")
                                 << QJsonValue(QStringLiteral("10.1"))
                                 << QStringLiteral("ipAddress");
        // An array is not a value that this field could hold, so the type has to be checked before
        // the value is used.
        QTest::newRow("wrong kind") << QStringLiteral("dhcpEnabled") << QJsonValue(QJsonArray())
                                    << QStringLiteral("dhcpEnabled");
        QTest::newRow("unknown") << QStringLiteral("colour") << QJsonValue(1)
                                 << QStringLiteral("colour");
        QTest::newRow("extended change")
            << QStringLiteral("domainName") << QJsonValue(QStringLiteral("a.example"))
            << QStringLiteral("MaskSetting");
        QTest::newRow("wrong schema")
            << QStringLiteral("schema") << QJsonValue(QStringLiteral("nq48ctl/0"))
            << QStringLiteral("schema");
    }

    // Every field is checked before anything is written.
    void restoreRefusesBadBackups()
    {
        QFETCH(QString, field);
        QFETCH(QJsonValue, value);
        QFETCH(QString, message);
        const QString file = TestSupport::temporaryFolder() + QStringLiteral("/bad.json");
        QFile::remove(file);
        // Starts from a backup that nq48ctl itself has just made, so the one field altered below
        // is the only reason for a refusal.
        QCOMPARE(
            ctl(Quick + QStringList{QStringLiteral("--mac"), MacA, QStringLiteral("backup"), file})
                .status,
            0);
        QJsonObject backup = readJson(file);
        // insert() replaces an existing key and adds a missing one, so the same line serves for a
        // wrong value and for an unknown field.
        backup.insert(field, value);
        writeFile(QStringLiteral("bad.json"), QJsonDocument(backup).toJson());
        // Making the backup has already sent searches. The count is taken after it, so that only
        // requests from the restore would raise it.
        const int searches = int(m_sim.logLines(QStringLiteral("FOND")).size());
        const CtlRun run = ctl(Quick + QStringList{QStringLiteral("restore"), file});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY(m_sim.logLines(QStringLiteral("SETS")).isEmpty());
        if (field != QLatin1String("domainName")) // the extended rule needs the unit's value
            QCOMPARE(m_sim.logLines(QStringLiteral("FOND")).size(), searches);
    }

private:
    static QString storeFile()
    {
        return QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
            .filePath(QStringLiteral("Pluvo Systems/NQ48ConfigTool.conf"));
    }

    // Builds one command line for the shell that script starts. Each word is put in single quotes,
    // and a quote inside closes them, adds an escaped one and opens them again: it's becomes
    // 'it'\''s'. The words are copied because replace() changes them.
    static QString shellQuoted(const QStringList &words)
    {
        QStringList quoted;
        for (QString word : words)
            quoted << QLatin1Char('\'') + word.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
                          QLatin1Char('\'');
        return quoted.join(QLatin1Char(' '));
    }

    // Returns the path even when the file could not be opened, so such a failure shows only where
    // the caller uses the file. An existing file is overwritten and keeps its permissions.
    static QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = TestSupport::temporaryFolder() + QLatin1Char('/') + name;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(content);
        return path;
    }

    // A file that cannot be read or is not a JSON object gives an empty object, so the caller's
    // check of a field fails instead of this helper.
    static QJsonObject readJson(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    static CtlRun ctl(const QStringList &arguments,
                      const QProcessEnvironment &env = withPassword("pw"))
    {
        return runCtl(arguments, env);
    }

    SimProcess m_sim;
};

QTEST_GUILESS_MAIN(TestCtlAdmin)
#include "tst_ctladmin.moc"
