/*
 * Runs nq48ctl as a child process against the simulator and checks its exit status, its output and
 * the requests that reached the simulator's log. Before each test row init() empties the settings
 * and starts a simulator with two units, and cleanup() stops it, so log counts begin at zero.
 * Tests that need only the finished result go through ctl(); those that must limit the wait or
 * signal a running child drive a QProcess themselves. Where input is refused, an empty log shows
 * that nothing was sent before the refusal.
 */
#include "CtlTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "core/protocol/DeviceInfoBlock.h"
#include "core/protocol/HostInterfaces.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <csignal>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif
#include <memory>

namespace {
// A unit the broadcast finds although its address is outside the PC's subnet.
const QString OutsideAddress = QStringLiteral("10.77.0.5");

// Ctrl+C for a child program: SIGINT. A Windows console program gets it only through a
// console it shares with the test (GenerateConsoleCtrlEvent), which a test under Wine
// does not have, so there these cases skip and Ctrl+C is left to a real Windows console.
[[maybe_unused]] constexpr const char *kNoCtrlC =
    "Ctrl+C needs a console shared with the child; to be tried on a Windows console";

// Does nothing on Windows, so a test has to skip there before it waits for the child to stop.
void interrupt([[maybe_unused]] QProcess &process)
{
#ifndef Q_OS_WIN
    ::kill(pid_t(process.processId()), SIGINT);
#endif
}
} // namespace

using namespace CtlTest;

// nq48ctl run as a separate program in the pc namespace against the simulator. The
// program reads the per-user store under this test's own XDG_CONFIG_HOME.
class TestCtl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips all the tests of the class, so none of them has to ask
        // for the lab again.
        if (const QString missing = labMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        // The second unit's address must be on the device interface before init() starts a
        // simulator that uses it.
        QVERIFY(SimProcess::addDeviceAddress(AddressB));
    }

    void init()
    {
        // This process and the child read different stores: this call empties the redirected one,
        // clearStore() the child's. A MaskSetting or adapter name left over from one test would
        // change the result of the next.
        TestSupport::clearSettings();
        clearStore();
        QVERIFY2(m_sim.start({device(MacA, NetLab::deviceAddressText()), device(MacB, AddressB)}),
                 qPrintable(m_sim.errorText()));
    }

    // Qt Test calls this after a failed test too, so a failure does not leave a simulator running
    // into the next row.
    void cleanup() { m_sim.stop(); }

    void searchListsEveryUnit()
    {
        const CtlRun run = ctl(Quick + QStringList{QStringLiteral("search")});
        QCOMPARE(run.status, 0);
        // Each line has the number, the MAC, the unit's address, its firmware and the PC address
        // that found it. The comparison covers the order as well: MacA comes before MacB.
        QCOMPARE(
            run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{
                QStringLiteral("1 %1 %2 1.23 %3")
                    .arg(MacA, NetLab::deviceAddressText(), NetLab::pcAddressText()),
                QStringLiteral("2 %1 %2 1.23 %3").arg(MacB, AddressB, NetLab::pcAddressText())}));
        // The blank search password went out as 8 blanks.
        const QList<QJsonObject> requests = m_sim.logLines(QStringLiteral("FOND"));
        // Without --mac a search cannot know that it has found everything, so it sends in both
        // cycles that --send-count 2 in Quick allows.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(SimProcess::bytesOf(requests[0]), QByteArray("FOND        "));
    }

    void searchWithMacLooksOnlyForThatUnit()
    {
        const CtlRun run = ctl(
            Quick + QStringList{QStringLiteral("--mac"), MacB.toLower(), QStringLiteral("search")});
        QCOMPARE(run.status, 0);
        // MacB has number 1 here but number 2 in the full search: the numbers count the units
        // listed, they do not belong to a unit.
        QCOMPARE(run.out.trimmed(),
                 QStringLiteral("1 %1 %2 1.23 %3").arg(MacB, AddressB, NetLab::pcAddressText()));
        // Found in the first cycle: no second request.
        QCOMPARE(m_sim.logLines(QStringLiteral("FOND")).size(), 1);
    }

    void passwordSources_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QByteArray>("password");
        // The three passwords also differ in shape: a short one to be filled up, one with a blank
        // inside, and one that takes all 8 places.
        QTest::newRow("environment") << QStringLiteral("env") << QByteArray("pw1");
        QTest::newRow("file") << QStringLiteral("file") << QByteArray("pw2 x");
        QTest::newRow("standard input") << QStringLiteral("stdin") << QByteArray("12345678");
    }

    // The password reaches the request but never the output.
    void passwordSources()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, password);
        QStringList args = Quick;
        QByteArray input;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A variable inherited from the surrounding environment would hide the file or the
        // standard input under test, so it goes first and only the env row puts it back.
        env.remove(QStringLiteral("NQ48_SEARCH_PASSWORD"));
        if (source == QLatin1String("env")) {
            env.insert(QStringLiteral("NQ48_SEARCH_PASSWORD"), QString::fromLatin1(password));
        } else if (source == QLatin1String("file")) {
            const QString path = TestSupport::temporaryFolder() + QStringLiteral("/password");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The newline ends the password; the second line would make it too long if it were
            // read as part of it.
            file.write(password + "\nsecond line is not read\n");
            file.close();
            args << QStringLiteral("--password-file") << path;
        } else {
            // With neither the variable nor --password-file given, the password is taken from
            // standard input.
            input = password + '\n';
        }
        // The environment is passed explicitly, because the default of ctl() would set
        // NQ48_SEARCH_PASSWORD again.
        const CtlRun run = ctl(args + QStringList{QStringLiteral("search")}, env, input);
        QCOMPARE(run.status, 0);
        // The simulated units do not answer a password that is not theirs. Finding nobody is still
        // status 0, with a note on stderr.
        QVERIFY2(run.err.contains(QStringLiteral("no unit answered")), qPrintable(run.err));
        QVERIFY(!run.out.contains(QString::fromLatin1(password)));
        QVERIFY(!run.err.contains(QString::fromLatin1(password)));
        const QList<QJsonObject> requests = m_sim.logLines(QStringLiteral("FOND"));
        QVERIFY(!requests.isEmpty());
        // The request is the tag and the password filled to 8 bytes: "pw1" goes out as FOND, pw1
        // and 5 blanks, 12 bytes in all.
        QCOMPARE(SimProcess::bytesOf(requests[0]), "FOND" + password.leftJustified(8, ' '));
    }

    void showPrintsTheBlockAsJson()
    {
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("--mac"), MacA, QStringLiteral("show")});
        QCOMPARE(run.status, 0);
        const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(json.value(QStringLiteral("macAddress")).toString(), MacA);
        QCOMPARE(json.value(QStringLiteral("ipAddress")).toString(), NetLab::deviceAddressText());
        QCOMPARE(json.value(QStringLiteral("firmware")).toString(), QStringLiteral("1.23"));
        QCOMPARE(json.value(QStringLiteral("operationMode")).toString(), QStringLiteral("server"));
        QCOMPARE(json.value(QStringLiteral("baudRate")).toInt(), 9600);
        QCOMPARE(json.value(QStringLiteral("parity")).toString(), QStringLiteral("none"));
        QCOMPARE(json.value(QStringLiteral("searchPasswordSet")).toBool(), false);
        // The password keys are missing altogether, not just empty; the flag above is the only
        // trace of them.
        QVERIFY(!json.contains(QStringLiteral("searchPassword")));
        QVERIFY(!json.contains(QStringLiteral("connectPassword")));
    }

    void showNeedsOneUnit()
    {
        // Two units are running and none is named, so the command ends with status 2 and a single
        // line that points to --mac.
        CtlRun run = ctl(Quick + QStringList{QStringLiteral("show")});
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY(run.err.contains(QStringLiteral("--mac")));

        // A well-formed MAC that no unit has. This is status 18, no answer, as opposed to status 2
        // for wrong arguments.
        run = ctl(Quick + QStringList{QStringLiteral("--mac"), QStringLiteral("00:00:00:00:00:01"),
                                      QStringLiteral("show")});
        QCOMPARE(run.status, 18);
        QVERIFY(run.err.contains(QStringLiteral("did not answer")));
    }

    void setWritesTheEditedBlock()
    {
        // Unicast first, as the store says.
        writeStore({{QStringLiteral("USE_BC_CFG"), 0}});
        // A new password is handed over as @FILE; given directly as an argument it is refused, as
        // the "password in argv" row below shows.
        const QString passwordFile =
            TestSupport::temporaryFolder() + QStringLiteral("/new-password");
        QFile file(passwordFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("s3cret\n");
        file.close();

        // Five fields in one command: they must arrive together in a single write, not one write
        // for each field.
        const CtlRun run = ctl(Quick + QStringList{
                                           QStringLiteral("--mac"),
                                           MacA,
                                           QStringLiteral("set"),
                                           QStringLiteral("localPort=0x1F41"),
                                           QStringLiteral("baudRate=115200"),
                                           QStringLiteral("parity=even"),
                                           QStringLiteral("subnetMask=255.255.0.0"),
                                           QStringLiteral("searchPassword=@") + passwordFile,
                                       });
        QCOMPARE(run.status, 0);
        QVERIFY(!run.out.contains(QStringLiteral("s3cret")));
        const QJsonObject json = QJsonDocument::fromJson(run.out.toUtf8()).object();
        QCOMPARE(json.value(QStringLiteral("localPort")).toInt(), 8001);
        QCOMPARE(json.value(QStringLiteral("searchPasswordSet")).toBool(), true);

        const QList<QJsonObject> writes = m_sim.logLines(QStringLiteral("SETS"));
        // Exactly one write, sent to the unit's own address: with USE_BC_CFG at 0 the unicast is
        // tried first, and as the unit takes it no broadcast follows.
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0].value(QStringLiteral("to")).toString(), NetLab::deviceAddressText());
        QCOMPARE(writes[0].value(QStringLiteral("mac")).toString(), MacA);
        const DeviceInfoBlock sent(SimProcess::bytesOf(writes[0]));
        QCOMPARE(sent.bytes().size(), DeviceInfoBlock::Size);
        QCOMPARE(sent.bytes().left(4), QByteArray("SETS"));
        QCOMPARE(sent.number(DeviceInfoBlock::localPort), 8001);
        QCOMPARE(sent.byte(DeviceInfoBlock::baudRateCode.offset), 0xFF);
        QCOMPARE(sent.byte(DeviceInfoBlock::parity.offset), 2);
        QCOMPARE(sent.addressValue(DeviceInfoBlock::subnetMask).toUInt32(), 0xFFFF0000u);
        QCOMPARE(sent.bytes().mid(DeviceInfoBlock::searchPassword.offset, 8),
                 QByteArray("s3cret  "));

        // Every other byte went back as the unit sent it.
        const QByteArray original = searchAnswer(MacA, "FOND" + QByteArray("s3cret  "));
        // The unit is asked with its new password, since it would not answer the old blank one.
        // searchAnswer() returns an empty array when no answer comes, so the size must be checked
        // before the loop indexes into it.
        QCOMPARE(original.size(), DeviceInfoBlock::Size);
        // The tag belongs in the list although no assignment names it, because a write carries
        // SETS in its place.
        QList<DeviceInfoBlock::Field> changed{
            DeviceInfoBlock::tag,    DeviceInfoBlock::localPort,  DeviceInfoBlock::baudRateCode,
            DeviceInfoBlock::parity, DeviceInfoBlock::subnetMask, DeviceInfoBlock::searchPassword};
        for (int offset = 0; offset < DeviceInfoBlock::Size; ++offset) {
            // A field covers its offset up to, but not including, offset plus width. A 2-byte
            // field at offset 20, for example, would cover bytes 20 and 21 but not 22.
            const bool edited = std::any_of(changed.begin(), changed.end(), [offset](auto field) {
                return offset >= field.offset && offset < field.offset + field.width;
            });
            if (!edited)
                QCOMPARE(sent.byte(offset), quint8(original.at(offset)));
        }
    }

    void setRefusesBadInputBeforeSending_data()
    {
        QTest::addColumn<QStringList>("assignments");
        // A piece of text the error must contain: the field's name, or a hint at what was
        // expected.
        QTest::addColumn<QString>("message");
        QTest::newRow("port 0") << QStringList{QStringLiteral("localPort=0")}
                                << QStringLiteral("localPort");
        QTest::newRow("port too big")
            << QStringList{QStringLiteral("serverPort=65536")} << QStringLiteral("serverPort");
        QTest::newRow("trailing text")
            << QStringList{QStringLiteral("packetTime=12ms")} << QStringLiteral("packetTime");
        QTest::newRow("packet size")
            << QStringList{QStringLiteral("packetSize=256")} << QStringLiteral("packetSize");
        QTest::newRow("baud") << QStringList{QStringLiteral("baudRate=14400")}
                              << QStringLiteral("baudRate");
        QTest::newRow("address") << QStringList{QStringLiteral("ipAddress=10.48.0")}
                                 << QStringLiteral("ipAddress");
        QTest::newRow("unknown") << QStringList{QStringLiteral("colour=red")}
                                 << QStringLiteral("unknown field");
        QTest::newRow("no value") << QStringList{QStringLiteral("localPort")}
                                  << QStringLiteral("FIELD=VALUE");
        // The field exists, but it is open only with MaskSetting on. init() has emptied the store,
        // so the switch is off here, and the message names it.
        QTest::newRow("extended") << QStringList{QStringLiteral("domainName=a.b")}
                                  << QStringLiteral("MaskSetting");
        // Arguments can be seen in the system's process list, so a password is refused there
        // whatever its value, and the message names the @FILE form.
        QTest::newRow("password in argv")
            << QStringList{QStringLiteral("searchPassword=abc")} << QStringLiteral("@FILE");
        // The first assignment is good and only the second is bad. The log must still be empty, so
        // all assignments are checked before anything is sent, and no half-applied edit reaches
        // the unit.
        QTest::newRow("second one bad")
            << QStringList{QStringLiteral("localPort=80"), QStringLiteral("dataBits=9")}
            << QStringLiteral("dataBits");
    }

    void setRefusesBadInputBeforeSending()
    {
        QFETCH(QStringList, assignments);
        QFETCH(QString, message);
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("--mac"), MacA, QStringLiteral("set")} +
                assignments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // This is the value of the "password in argv" row: the error names the field, not the
        // password that was typed.
        QVERIFY(!run.err.contains(QStringLiteral("abc")));
        QVERIFY(m_sim.logLines().isEmpty()); // not even a search
    }

    // What the option page refuses is not written: a unit so configured would make every
    // later write from the tool fail there.
    void setRefusesWhatThePagesRefuse_data()
    {
        QTest::addColumn<QByteArray>("password");
        QTest::newRow("leading blank") << QByteArray(" a b");
        QTest::newRow("leading blank and trailing ones") << QByteArray(" x  ");
    }
    void setRefusesWhatThePagesRefuse()
    {
        QFETCH(QByteArray, password);
        const QString path = TestSupport::temporaryFolder() + QStringLiteral("/new-password.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The leading blank has to survive the reading of the file. If the reader trimmed the
        // line, " a b" would arrive as "a b" and pass.
        file.write(password + '\n');
        file.close();
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("--mac"), MacA, QStringLiteral("set"),
                                    QStringLiteral("searchPassword=@") + path});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(QStringLiteral("blank")), qPrintable(run.err));
        // Only a write is ruled out here, so the check does not depend on whether a search came
        // first.
        QVERIFY(m_sim.logLines(QStringLiteral("SETS")).isEmpty());
    }

    void extendedFieldsFollowTheMaskSwitch()
    {
        // Opens domainName and triggerCode. With the switch off, the "extended" row of
        // setRefusesBadInputBeforeSending() expects domainName to be refused.
        writeStore({{QStringLiteral("MaskSetting"), 1}});
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("--mac"), MacA, QStringLiteral("set"),
                                    QStringLiteral("domainName=nq.example"),
                                    QStringLiteral("triggerCode=0a0B0c")});
        QCOMPARE(run.status, 0);
        const DeviceInfoBlock sent(
            SimProcess::bytesOf(m_sim.logLines(QStringLiteral("SETS")).first()));
        // The 10 characters are followed by 22 blanks up to the field's 32 bytes, so nothing of an
        // older, longer name can remain.
        QCOMPARE(sent.bytes().mid(DeviceInfoBlock::domainName.offset, 32),
                 QByteArray("nq.example").leftJustified(32, ' '));
        QCOMPARE(sent.bytes().mid(DeviceInfoBlock::triggerCode.offset, 3),
                 QByteArray::fromHex("0a0b0c"));
    }

    void resetByMac()
    {
        CtlRun run = ctl(Quick + QStringList{QStringLiteral("reset"), MacB});
        QCOMPARE(run.status, 0);
        const QList<QJsonObject> requests = m_sim.logLines(QStringLiteral("REST"));
        QCOMPARE(requests.size(), 1);
        // The tag and the 6 bytes of the MAC, 10 bytes in all. The unit is named inside the
        // request, which is why a broadcast can reach it without knowing its address.
        QCOMPARE(SimProcess::bytesOf(requests[0]),
                 QByteArray("REST") + QByteArray::fromHex("001122334466"));
        QCOMPARE(requests[0].value(QStringLiteral("broadcast")).toBool(), true);
        QVERIFY(m_sim.logLines(QStringLiteral("FOND")).isEmpty()); // no search needed

        // No unit has this MAC, so the command uses up its cycles and ends with status 18. The
        // lower --recv-count keeps the waiting for it short.
        run = ctl(QStringList{QStringLiteral("--send-count"), QStringLiteral("2"),
                              QStringLiteral("--recv-count"), QStringLiteral("3"),
                              QStringLiteral("reset"), QStringLiteral("02:00:00:00:00:09")});
        QCOMPARE(run.status, 18);
        // The log runs on over both commands: 1 request for MacB, which was enough, plus the 2
        // that --send-count allows for the unknown MAC make 3.
        QCOMPARE(m_sim.logLines(QStringLiteral("REST")).size(), 3);
    }

    void firmwareFile()
    {
        const QString path = TestSupport::temporaryFolder() + QStringLiteral("/nq48_test.bin");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The magic followed by 6000 bytes of image. The simulator reports 6000 below and not
        // 6004, so the magic is not counted as part of the image.
        file.write("NQ48" + QByteArray(6000, 'z'));
        file.close();
        const CtlRun run = ctl(
            Quick + QStringList{QStringLiteral("--mac"), MacB, QStringLiteral("firmware"), path});
        QCOMPARE(run.status, 0);
        // The null tag counts lines of every kind, so this waits until at least three have been
        // logged, whatever they are.
        QVERIFY(m_sim.waitForLog(QString(), 3));
        QJsonObject stream;
        // The child may be done before the simulator has logged the stream. The condition reads
        // the log again on each try and stores the line it finds, so stream is filled once the
        // wait succeeds.
        QTRY_VERIFY_WITH_TIMEOUT(!(stream = tcpLine()).isEmpty(), 5000);
        QCOMPARE(stream.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
        QCOMPARE(stream.value(QStringLiteral("image")).toInt(), 6000);
        QCOMPARE(stream.value(QStringLiteral("announced")).toBool(), true);
        QCOMPARE(stream.value(QStringLiteral("mac")).toString(), MacB);
    }

    void firmwareFileChecks_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The rows stand for a file with nothing after the magic, one whose magic has the wrong
        // case, and one with no bytes at all.
        QTest::newRow("magic only") << QByteArray("NQ48");
        QTest::newRow("lower-case magic") << QByteArray("nq48image");
        QTest::newRow("empty") << QByteArray();
    }

    void firmwareFileChecks()
    {
        QFETCH(QByteArray, content);
        const QString path = TestSupport::temporaryFolder() + QStringLiteral("/bad.bin");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        const CtlRun run = ctl(
            Quick + QStringList{QStringLiteral("--mac"), MacB, QStringLiteral("firmware"), path});
        QCOMPARE(run.status, 2);
        QVERIFY(run.err.contains(QStringLiteral("not a firmware file")));
        // Not even a search may be logged: the file is checked before the network is touched.
        QVERIFY(m_sim.logLines().isEmpty());
    }

    // Refused at once, before any search: not read without end, not waited on.
    void firmwareSpecialFiles_data()
    {
        // Either the device that the link points to, or one of the words fifo and folder, which
        // firmwareSpecialFiles() turns into an object of that kind.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("message");
        const QString notRegular = QStringLiteral("not a regular file");
        // Reading such a device never reaches an end, so a child that tried to load the whole file
        // would not come back.
        QTest::newRow("link to /dev/zero") << QStringLiteral("/dev/zero") << notRegular;
        QTest::newRow("link to /dev/urandom") << QStringLiteral("/dev/urandom") << notRegular;
        // Opening a pipe for reading normally blocks until a writer appears, and here none ever
        // does.
        QTest::newRow("named pipe") << QStringLiteral("fifo") << notRegular;
        QTest::newRow("folder") << QStringLiteral("folder") << QStringLiteral("Is a directory");
    }
    void firmwareSpecialFiles()
    {
#ifdef Q_OS_WIN
        QSKIP("device files and named pipes of this kind exist only on Unix");
#else
        QFETCH(QString, target);
        QFETCH(QString, message);
        // A new folder for each row, because creating a link, a pipe or a folder fails when the
        // name is already taken.
        QTemporaryDir folder(TestSupport::temporaryFolder() + QStringLiteral("/special.XXXXXX"));
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("nq48_special.bin"));
        if (target == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (target == QLatin1String("folder"))
            QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("nq48_special.bin")));
        else
            QVERIFY(QFile::link(target, path));
        // Started directly rather than through ctl(), which would wait a full minute for a child
        // that hangs; here 10 seconds decide.
        QProcess process;
        process.setProcessEnvironment(withPassword(""));
        process.start(program(), Quick + QStringList{QStringLiteral("--mac"), MacB,
                                                     QStringLiteral("firmware"), path});
        QVERIFY(process.waitForStarted());
        const bool finished = process.waitForFinished(10000);
        // The child is ended before the check below, since a failing QVERIFY2 leaves the function
        // at once.
        if (!finished) {
            process.kill();
            process.waitForFinished();
        }
        QVERIFY2(finished, "nq48ctl still waits on the file");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 2);
        const QString error = QString::fromLocal8Bit(process.readAllStandardError());
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY(m_sim.logLines().isEmpty());
#endif
    }

    void monitorPrintsReportsUntilInterrupted()
    {
#ifdef Q_OS_WIN
        QSKIP(kNoCtrlC);
#endif
        m_sim.stop();
        // The units that init() starts have no pins= part in their specs. This run has a single
        // unit with one, so that the monitor has reports to print.
        QVERIFY2(
            m_sim.start({device(MacA, NetLab::deviceAddressText()) + QStringLiteral(",pins=100")}),
            qPrintable(m_sim.errorText()));
        QProcess process;
        process.setProcessEnvironment(withPassword(""));
        process.start(program(), Quick + QStringList{QStringLiteral("monitor")});
        QVERIFY(process.waitForStarted());
        QByteArray out;
        // The monitor does not end by itself, so the test reads while it runs. Each try adds what
        // has arrived since the last one, and three newlines mean that at least the first line is
        // complete.
        QTRY_VERIFY_WITH_TIMEOUT((out += process.readAllStandardOutput()).count('\n') >= 3, 10000);
        interrupt(process);
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        // An interrupt is the normal way to end the monitor, hence status 0; an interrupted search
        // ends with 16.
        QCOMPARE(process.exitCode(), 0);
        const QList<QByteArray> lines = out.split('\n');
        // Matches a line such as "12:34:56.78 CTS=1 DSR=0 RI=0 DCD=1": hundredths of a second,
        // then four signals as 0 or 1. Only the first line is looked at, because the last one may
        // be cut off.
        QVERIFY2(QRegularExpression(
                     QStringLiteral(R"(^\d\d:\d\d:\d\d\.\d\d CTS=[01] DSR=[01] RI=[01] DCD=[01]$)"))
                     .match(QString::fromLatin1(lines[0]))
                     .hasMatch(),
                 lines[0].constData());
    }

    void interruptedSearchStops_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("broadcast") << QStringList{QStringLiteral("search")}; // about 13 s
        // A sweep of the lab's own /24 at 10 a second: about 25 s; the broadcast is short.
        QTest::newRow("sweep of targets")
            << QStringList{QStringLiteral("--send-count"),  QStringLiteral("1"),
                           QStringLiteral("--recv-count"),  QStringLiteral("1"),
                           QStringLiteral("--target"),      QStringLiteral("10.48.0.0/24"),
                           QStringLiteral("--target-rate"), QStringLiteral("10"),
                           QStringLiteral("search")};
    }
    void interruptedSearchStops()
    {
#ifdef Q_OS_WIN
        QSKIP(kNoCtrlC);
#endif
        QFETCH(QStringList, arguments);
        QProcess process;
        // No unit has this password, so no answer can bring the search to an early end and hide
        // whether the interrupt did it.
        process.setProcessEnvironment(withPassword("nobody"));
        process.start(program(), arguments);
        QVERIFY(process.waitForStarted());
        // A logged request proves that the child is past its start-up and inside the search. A
        // signal sent earlier could meet a program that does not handle it yet.
        QVERIFY(m_sim.waitForLog(QStringLiteral("FOND"), 1));
        // With --send-count 1 the broadcast accounts for one request only, so a second one must
        // come from the sweep.
        if (arguments.contains(QStringLiteral("--target")))
            QVERIFY(m_sim.waitForLog(QStringLiteral("FOND"), 2)); // the sweep has begun
        // Started right before the signal, so only the stopping is measured. The full runs take
        // about 13 and 25 seconds; ending within 2 shows that the search was broken off and did
        // not just finish.
        QElapsedTimer timer;
        timer.start();
        interrupt(process);
        QVERIFY(process.waitForFinished(5000));
        QVERIFY(timer.elapsed() < 2000);
        QCOMPARE(process.exitCode(), 16);
        QCOMPARE(process.readAllStandardError().count('\n'), 1);
    }

    void storeSettingsAndOverrides()
    {
        // Nobody answers this password, so every cycle sends.
        writeStore({{QStringLiteral("MaxSendCmdLoopCount"), 3},
                    {QStringLiteral("MaxRecvLoopCount"), 10},
                    {QStringLiteral("RecvDelay_msec"), 16}});
        // The child gets no counts on its command line, so the 3 requests can only come from
        // MaxSendCmdLoopCount in the store.
        CtlRun run = ctl({QStringLiteral("search")}, withPassword("nobody"));
        QCOMPARE(run.status, 0);
        QCOMPARE(m_sim.logLines(QStringLiteral("FOND")).size(), 3);
        // Both runs write to the same log: 3 requests from the first and 1 from this one make 4.
        // If the option were ignored, there would be 6.
        run = ctl({QStringLiteral("--send-count"), QStringLiteral("1"), QStringLiteral("search")},
                  withPassword("nobody"));
        QCOMPARE(m_sim.logLines(QStringLiteral("FOND")).size(), 4);
        // The override is for this run only.
        QCOMPARE(readStore(QStringLiteral("MaxSendCmdLoopCount")), 3);
    }

    void interfaceChoice_data()
    {
        // An empty list leaves the store as init() made it, while a list holding an empty string
        // stores an empty adapter name; the "no adapter chosen" row needs that difference.
        QTest::addColumn<QStringList>("store");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        // The adapter's name as the system gives it (on Windows not the Linux name).
        const QString veth = vethName();
        QTest::newRow("adapter from the store") << QStringList{veth} << QStringList() << 0;
        QTest::newRow("missing adapter")
            << QStringList{QStringLiteral("nosuch0")} << QStringList() << 19;
        QTest::newRow("no adapter chosen") << QStringList{QString()} << QStringList() << 19;
        // The store names an adapter that does not exist, which alone gives status 19 in the row
        // before last; the option must win over it.
        QTest::newRow("override to all") << QStringList{QStringLiteral("nosuch0")}
                                         << QStringList{QStringLiteral("--all-interfaces")} << 0;
        QTest::newRow("override to one")
            << QStringList() << QStringList{QStringLiteral("--interface"), veth} << 0;
        QTest::newRow("override to loopback")
            << QStringList() << QStringList{QStringLiteral("--interface"), QStringLiteral("lo")}
            << 19;
    }

    void interfaceChoice()
    {
        QFETCH(QStringList, store);
        QFETCH(QStringList, options);
        QFETCH(int, status);
        // The adapter name is tested with ALL_HOST_SCAN at 0, so that the search uses the chosen
        // adapter and not all of them.
        if (!store.isEmpty()) {
            writeStore({{QStringLiteral("ALL_HOST_SCAN"), 0}});
            // Written directly, because writeStore() takes integer values only.
            childStore()->setValue(QStringLiteral("Setting/HOST_ADAPTERNAME"), store.first());
        }
        const CtlRun run = ctl(Quick + options + QStringList{QStringLiteral("search")});
        QCOMPARE(run.status, status);
        // One line for each of the two units when the adapter is usable, and no output at all when
        // it is not.
        QCOMPARE(run.out.count(QLatin1Char('\n')), status == 0 ? 2 : 0);
        if (status != 0) {
            QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
            QVERIFY(m_sim.logLines().isEmpty());
        }
    }

    void badArguments_data()
    {
        // Every row must give status 2, one line on stderr and an empty simulator log, so the rows
        // need no expectations of their own.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no command") << QStringList();
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")};
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("--colour"), QStringLiteral("search")};
        QTest::newRow("extra argument")
            << QStringList{QStringLiteral("search"), QStringLiteral("now")};
        QTest::newRow("reset without mac") << QStringList{QStringLiteral("reset")};
        QTest::newRow("reset bad mac")
            << QStringList{QStringLiteral("reset"), QStringLiteral("00:11:22")};
        // This MAC and the broadcast one in the next row are well formed, and MacAddress::parse()
        // has no objection to dashes; they are refused because neither can name a single unit.
        QTest::newRow("reset zero mac")
            << QStringList{QStringLiteral("reset"), QStringLiteral("00:00:00:00:00:00")};
        QTest::newRow("reset broadcast mac")
            << QStringList{QStringLiteral("reset"), QStringLiteral("ff-ff-ff-ff-ff-ff")};
        QTest::newRow("bad --mac")
            << QStringList{QStringLiteral("--mac"), QStringLiteral("xyz"), QStringLiteral("show")};
        QTest::newRow("send count 0") << QStringList{QStringLiteral("--send-count"),
                                                     QStringLiteral("0"), QStringLiteral("search")};
        QTest::newRow("delay 501") << QStringList{QStringLiteral("--recv-delay"),
                                                  QStringLiteral("501"), QStringLiteral("search")};
        // Each option is fine alone, but they contradict each other, so neither is silently
        // preferred.
        QTest::newRow("both interface options")
            << QStringList{QStringLiteral("--interface"), QStringLiteral("veth-pc"),
                           QStringLiteral("--all-interfaces"), QStringLiteral("search")};
        QTest::newRow("set nothing") << QStringList{QStringLiteral("set")};
        QTest::newRow("missing firmware file")
            << QStringList{QStringLiteral("firmware"), QStringLiteral("/nonexistent/nq48.bin")};
        // Wraps an entry in a complete search command, so that the entry is the only thing that
        // can be wrong in these rows.
        const auto target = [](const char *entry) {
            return QStringList{QStringLiteral("--target"), QString::fromLatin1(entry),
                               QStringLiteral("search")};
        };
        QTest::newRow("target not an address") << target("unit.example");
        QTest::newRow("target range not at its start") << target("10.48.0.5/24");
        // A /12 would be 1,048,576 addresses, against 65,536 for the largest range allowed.
        QTest::newRow("target larger than /16") << target("10.0.0.0/12");
        QTest::newRow("target multicast") << target("239.255.0.1");
        QTest::newRow("target broadcast") << target("255.255.255.255");
        QTest::newRow("target loopback") << target("127.0.0.1");
        QTest::newRow("target the PC itself") << target("10.48.0.1");
        QTest::newRow("missing targets file")
            << QStringList{QStringLiteral("--targets-file"), QStringLiteral("/nonexistent/targets"),
                           QStringLiteral("search")};
        QTest::newRow("target rate 0") << QStringList{
            QStringLiteral("--target-rate"), QStringLiteral("0"), QStringLiteral("search")};
    }

#ifndef Q_OS_WIN
    // A firewall rule of the PC (in the lab's pc namespace, this test's own) that drops the
    // search: --explain names it.
    void searchExplainsTheFirewall()
    {
        // No shell is involved, so braces and the semicolon need no quoting, but a command must
        // have exactly one blank between its words. False if nft cannot be started, takes longer
        // than 5 seconds or reports an error.
        const auto nft = [](const char *command) {
            QProcess process;
            process.start(QStringLiteral("nft"),
                          QString::fromLatin1(command).split(QLatin1Char(' ')));
            return process.waitForFinished(5000) && process.exitCode() == 0;
        };
        // The order matters: a chain needs its table and a rule needs its chain. The rule drops
        // only UDP to port 5003, so other traffic of the namespace goes on.
        QVERIFY(nft("add table inet nq48test"));
        QVERIFY(nft("add chain inet nq48test out { type filter hook output priority 0 ; }"));
        QVERIFY(nft("add rule inet nq48test out udp dport 5003 drop"));
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("search"), QStringLiteral("--explain")});
        // Removed right after the run and before any check, because a failing check returns at
        // once and would leave the rule to block the searches of later tests.
        nft("delete table inet nq48test");
        // A dropped send fails at once on this PC (EPERM); the explanation still comes.
        QCOMPARE(run.status, 6);
        QVERIFY2(run.err.contains(QStringLiteral("search: sending failed")), qPrintable(run.err));
        QVERIFY2(run.out.contains(QStringLiteral("# firewall: inet nq48test out, rule 2 drops UDP "
                                                 "port 5003")),
                 qPrintable(run.out));
        // No request arrived, so the rule really took effect and the explanation was not given for
        // a search that worked.
        QVERIFY(m_sim.logLines(QStringLiteral("FOND")).isEmpty());
    }
#endif

    // --explain: what each PC address sent and what came back, the targets, and a unit
    // whose address the PC's subnet does not hold.
    void searchExplains()
    {
        m_sim.stop();
        // The address has to be on the device interface before the simulator starts with a unit
        // that uses it.
        QVERIFY(SimProcess::addDeviceAddress(OutsideAddress));
        QVERIFY(
            m_sim.start({device(MacA, NetLab::deviceAddressText()), device(MacB, OutsideAddress)}));
        QTemporaryDir folder(TestSupport::temporaryFolder() + QStringLiteral("/targets.XXXXXX"));
        const QString targets = folder.filePath(QStringLiteral("targets"));
        QFile file(targets);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first line is a comment. No unit has the address in the second, so it has to be
        // listed among the targets that did not answer.
        file.write("# lab\n10.48.0.200\n");
        file.close();
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("search"), QStringLiteral("--explain"),
                                    QStringLiteral("--targets-file"), targets});
        QCOMPARE(run.status, 0);
        const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The numbers belong together: 2 requests, each answered by both units, make 4 datagrams;
        // the first 2 list the units and the other 2 are repeats. The silent target adds nothing
        // to them.
        QVERIFY2(lines.contains(QStringLiteral("# PC address %1/24: broadcast; 2 requests sent, 4 "
                                               "datagrams read, 2 units listed; dropped: 2 "
                                               "repeats of a unit already listed")
                                    .arg(NetLab::pcAddressText())),
                 qPrintable(run.out));
        QVERIFY(lines.contains(QStringLiteral("# PC address 127.0.0.1/8: passed over (loopback)")));
        QVERIFY2(
            lines.contains(QStringLiteral("# search targets that did not answer: 10.48.0.200")),
            qPrintable(run.out));
        QVERIFY2(run.out.contains(QStringLiteral("unit %1 has address %2, outside the subnet "
                                                 "10.48.0.0/24 of the PC address %3")
                                      .arg(MacB, OutsideAddress, NetLab::pcAddressText())),
                 qPrintable(run.out));

        // The same search as JSON and without a targets file, so the explain object must not have
        // a targets key at all, as the last check shows.
        const CtlRun json =
            ctl(Quick + QStringList{QStringLiteral("search"), QStringLiteral("--json"),
                                    QStringLiteral("--explain")});
        QCOMPARE(json.status, 0);
        const QJsonObject explain = QJsonDocument::fromJson(json.out.toUtf8())
                                        .object()
                                        .value(QStringLiteral("explain"))
                                        .toObject();
        const QJsonArray outside = explain.value(QStringLiteral("outsideSubnet")).toArray();
        QCOMPARE(outside.size(), 1);
        QCOMPARE(outside[0].toObject().value(QStringLiteral("macAddress")).toString(), MacB);
        // The lab address and the loopback one: an address that was passed over is reported as
        // well.
        QCOMPARE(explain.value(QStringLiteral("pcAddresses")).toArray().size(), 2);
        QVERIFY(!explain.contains(QStringLiteral("targets")));
    }

    // Two units set to the same address, one of them to an address outside the PC's
    // subnet: both named.
    void searchExplainsSharedAndOutsideAddresses()
    {
        m_sim.stop();
        QVERIFY(SimProcess::addDeviceAddress(QStringLiteral("10.48.0.4")));
        QVERIFY(m_sim.start(
            {device(MacA, NetLab::deviceAddressText()),
             device(MacB, AddressB) + QStringLiteral(",blockip=") + NetLab::deviceAddressText(),
             QStringLiteral("mac=02:48:00:00:00:0c,ip=10.48.0.4,blockip=10.66.1.9")}));
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("search"), QStringLiteral("--explain")});
        QCOMPARE(run.status, 0);
        // Either order of the two MACs is accepted, since the test does not fix which unit is
        // named first.
        QVERIFY2(run.out.contains(QStringLiteral("# units with the same address %1: %2, %3")
                                      .arg(NetLab::deviceAddressText(), MacA, MacB)) ||
                     run.out.contains(QStringLiteral("# units with the same address %1: %3, %2")
                                          .arg(NetLab::deviceAddressText(), MacA, MacB)),
                 qPrintable(run.out));
        // The MAC was given to the simulator in lower case and is printed in upper case.
        QVERIFY2(run.out.contains(QStringLiteral("# unit 02:48:00:00:00:0C has address 10.66.1.9, "
                                                 "outside the subnet 10.48.0.0/24")),
                 qPrintable(run.out));
    }

    void badArguments()
    {
        // Called without Quick, so the arguments are exactly those of the row; a refused command
        // does not search, so the longer default waits do not matter.
        QFETCH(QStringList, arguments);
        const CtlRun run = ctl(arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY(run.err.startsWith(QStringLiteral("nq48ctl: ")));
        QVERIFY(run.out.isEmpty());
        QVERIFY(m_sim.logLines().isEmpty());
    }

    void tooLongPasswordIsRefused()
    {
        // Nine characters, one more than fits. The password is refused and not cut to 8, which
        // would search with a password the user never typed, and the message does not repeat it.
        const CtlRun run =
            ctl(Quick + QStringList{QStringLiteral("search")}, withPassword("123456789"));
        QCOMPARE(run.status, 2);
        QVERIFY(!run.err.contains(QStringLiteral("123456789")));
        QVERIFY(m_sim.logLines().isEmpty());
    }

private:
    // Builds the text for one --device option of the simulator. Tests append further parts after a
    // comma, such as pins= or blockip=.
    static QString device(const QString &mac, const QString &address)
    {
        return QStringLiteral("mac=%1,ip=%2").arg(mac, address);
    }

    // The store nq48ctl, a child with the user's own store, reads: the file under the
    // test's XDG_CONFIG_HOME, or on Windows the registry (of the test's own Wine prefix).
    static std::unique_ptr<QSettings> childStore()
    {
#ifdef Q_OS_WIN
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QStringLiteral("Pluvo Systems"),
                                           QStringLiteral("NQ48ConfigTool"));
#else
        // The path is spelled out because QSettings in this process is redirected by TestSupport,
        // while the child finds the file through XDG_CONFIG_HOME. Each call makes a new object,
        // and its owner decides when it is written.
        return std::make_unique<QSettings>(
            QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                .filePath(QStringLiteral("Pluvo Systems/NQ48ConfigTool.conf")),
            QSettings::IniFormat);
#endif
    }

    static QString vethName()
    {
        // Finds the adapter by the PC's lab address and not by name, because Windows names it
        // differently. The Linux name is the fallback when no adapter has that address.
        AdapterList list;
        GetAdapterList(HostInterfaceSource::system(), list);
        for (const AdapterRecord &adapter : list) {
            if (adapter.ipAddress == NetLab::pcAddress())
                return QString::fromUtf8(adapter.adapterName);
        }
        return QStringLiteral("veth-pc");
    }

    static void clearStore()
    {
        const auto settings = childStore();
        settings->clear();
        settings->sync();
    }

    static void writeStore(std::initializer_list<std::pair<QString, int>> values)
    {
        // The QSettings object is destroyed on return, which writes the values out, so a child
        // started afterwards reads them. Keys not given here keep their values.
        const auto settings = childStore();
        for (const auto &[key, value] : values)
            settings->setValue(QStringLiteral("Setting/") + key, value);
    }

    static int readStore(const QString &key)
    {
        // A missing key gives 0, so a value that was lost cannot pass for the one the test wrote.
        return childStore()->value(QStringLiteral("Setting/") + key).toInt();
    }

    // The default environment sets an empty search password over any inherited one, so the
    // environment the tests run in cannot change what the child sends.
    static CtlRun ctl(const QStringList &arguments,
                      const QProcessEnvironment &env = withPassword(""),
                      const QByteArray &input = QByteArray())
    {
        return runCtl(arguments, env, input);
    }

    QJsonObject tcpLine() const
    {
        // Picks the line by its protocol and takes the first. With no stream logged yet the result
        // is an empty object, which firmwareFile() takes as a sign to try again.
        for (const QJsonObject &line : m_sim.logLines()) {
            if (line.value(QStringLiteral("proto")).toString() == QLatin1String("tcp"))
                return line;
        }
        return QJsonObject();
    }

    // Shared by all tests, but start() removes the old log, so no test sees another's requests. A
    // test that needs other units stops it and starts it again with its own specs.
    SimProcess m_sim;
};

QTEST_GUILESS_MAIN(TestCtl)
#include "tst_ctl.moc"
