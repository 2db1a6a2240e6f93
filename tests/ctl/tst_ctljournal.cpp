#include "CtlTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "core/protocol/Journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace CtlTest;

// The journal that nq48ctl keeps of its writes, updates and resets, and the journal
// command, against the simulator. nq48ctl takes the user's data folder: here the
// test's own (XDG_DATA_HOME; under Wine the throwaway prefix's).
class TestCtlJournal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString missing = labMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(m_data.isValid());
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_data.path()));
        m_journal = Journal::userDataFile();
        QVERIFY(!m_journal.isEmpty());
#ifndef Q_OS_WIN
        QVERIFY(m_journal.startsWith(m_data.path()));
#endif
        QVERIFY(SimProcess::addDeviceAddress(AddressB));
    }

    void init()
    {
        TestSupport::clearSettings();
        removeJournal();
        QVERIFY2(m_sim.start({QStringLiteral("mac=%1,ip=%2").arg(MacA, NetLab::deviceAddressText()),
                              QStringLiteral("mac=%1,ip=%2").arg(MacB, AddressB)}),
                 qPrintable(m_sim.errorText()));
    }

    void cleanup()
    {
        m_sim.stop();
        removeJournal();
    }

    // The field's value before and after, the password only as changed: the secret is
    // nowhere in the file.
    void setIsJournaledWithoutThePassword()
    {
        const QString secret = QStringLiteral("Zq7sEcr");
        const QString passwordFile = TestSupport::temporaryFolder() + QStringLiteral("/pw");
        QFile file(passwordFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(secret.toLatin1() + '\n');
        file.close();

        const CtlRun run =
            runCtl(Quick + QStringList{QStringLiteral("--mac"), MacA, QStringLiteral("set"),
                                       QStringLiteral("localPort=4002"),
                                       QStringLiteral("searchPassword=@") + passwordFile},
                   withPassword(""));
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));

        const QByteArray bytes = journalBytes();
        QCOMPARE(bytes.count('\n'), 1);
        QVERIFY(!bytes.contains(secret.toLatin1()));
        const QJsonObject entry = QJsonDocument::fromJson(bytes).object();
        QCOMPARE(entry.value(QStringLiteral("operation")).toString(), QStringLiteral("set"));
        QCOMPARE(entry.value(QStringLiteral("macAddress")).toString(), MacA);
        QCOMPARE(entry.value(QStringLiteral("pcAddress")).toString(), NetLab::pcAddressText());
        QCOMPARE(entry.value(QStringLiteral("result")).toInt(), 0);
        QCOMPARE(entry.value(QStringLiteral("resultName")).toString(), QStringLiteral("RESULT_OK"));
        QVERIFY(!entry.value(QStringLiteral("user")).toString().isEmpty());
        QVERIFY(QDateTime::fromString(entry.value(QStringLiteral("time")).toString(), Qt::ISODate)
                    .isValid());
        QCOMPARE(
            entry.value(QStringLiteral("changes")).toArray(),
            (QJsonArray{QJsonObject{{QStringLiteral("field"), QStringLiteral("localPort")},
                                    {QStringLiteral("before"), 10001},
                                    {QStringLiteral("after"), 4002}},
                        QJsonObject{{QStringLiteral("field"), QStringLiteral("searchPassword")},
                                    {QStringLiteral("change"), QStringLiteral("changed")}}}));

        // The journal command shows it, and --mac of another unit does not.
        const CtlRun shown = runCtl({QStringLiteral("journal")}, withPassword(""));
        QCOMPARE(shown.status, 0);
        QCOMPARE(shown.out.count(QLatin1Char('\n')), 1);
        QVERIFY2(shown.out.contains(QStringLiteral(" %1 %2 set RESULT_OK (0): localPort 10001 -> "
                                                   "4002, searchPassword changed")
                                        .arg(NetLab::pcAddressText(), MacA)),
                 qPrintable(shown.out));
        QVERIFY(!shown.out.contains(secret));
        const CtlRun other =
            runCtl({QStringLiteral("--mac"), MacB, QStringLiteral("journal")}, withPassword(""));
        QCOMPARE(other.status, 0);
        QVERIFY(other.out.isEmpty());
        const CtlRun json =
            runCtl({QStringLiteral("journal"), QStringLiteral("--json")}, withPassword(""));
        QCOMPARE(json.status, 0);
        const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(document.value(QStringLiteral("schema")).toString(), QStringLiteral("nq48ctl/1"));
        QCOMPARE(document.value(QStringLiteral("entries")).toArray().size(), 1);
        QVERIFY(m_sim.logLines(QStringLiteral("FOND")).size() <= 2); // journal sends nothing
    }

    // Each kind of operation adds its own line; a failed one with its result.
    void everyOperationIsJournaled()
    {
        const QString image = TestSupport::temporaryFolder() + QStringLiteral("/nq48_j.bin");
        QFile file(image);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("NQ48" + QByteArray(100, 'x'));
        file.close();
        QCOMPARE(runCtl(Quick + QStringList{QStringLiteral("--mac"), MacB,
                                            QStringLiteral("firmware"), image},
                        withPassword(""))
                     .status,
                 0);
        QCOMPARE(
            runCtl(Quick + QStringList{QStringLiteral("reset"), MacB}, withPassword("")).status, 0);
        QCOMPARE(runCtl({QStringLiteral("--send-count"), QStringLiteral("1"),
                         QStringLiteral("--recv-count"), QStringLiteral("2"),
                         QStringLiteral("reset"), QStringLiteral("02:00:00:00:00:09")},
                        withPassword(""))
                     .status,
                 18);
        const QList<QByteArray> lines = journalBytes().split('\n');
        QCOMPARE(lines.size(), 4); // and the empty rest after the last line end
        const auto entry = [&](int i) { return QJsonDocument::fromJson(lines[i]).object(); };
        QCOMPARE(entry(0).value(QStringLiteral("operation")).toString(),
                 QStringLiteral("firmware"));
        QCOMPARE(entry(0).value(QStringLiteral("imageBytes")).toInt(), 100);
        QCOMPARE(entry(0).value(QStringLiteral("firmwareBefore")).toString(),
                 QStringLiteral("1.23"));
        QCOMPARE(entry(1).value(QStringLiteral("operation")).toString(), QStringLiteral("reset"));
        QCOMPARE(entry(1).value(QStringLiteral("macAddress")).toString(), MacB);
        QCOMPARE(entry(2).value(QStringLiteral("result")).toInt(), 18);
        QCOMPARE(entry(2).value(QStringLiteral("resultName")).toString(),
                 QStringLiteral("RESULT_NO_REPLY"));
    }

    void unwritableJournal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << QStringLiteral("folder");
#ifndef Q_OS_WIN
        QTest::newRow("named pipe") << QStringLiteral("fifo");
        QTest::newRow("link to /dev/null") << QStringLiteral("link");
#endif
    }

    // The write is done once and its status kept; a warning names the journal.
    void unwritableJournal()
    {
        QFETCH(QString, kind);
        QVERIFY(QDir().mkpath(QFileInfo(m_journal).absolutePath()));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(m_journal));
        } else if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), m_journal));
        } else {
#ifndef Q_OS_WIN
            QCOMPARE(::mkfifo(QFile::encodeName(m_journal).constData(), 0600), 0);
#endif
        }
        const CtlRun run =
            runCtl(Quick + QStringList{QStringLiteral("--mac"), MacA, QStringLiteral("set"),
                                       QStringLiteral("localPort=4003")},
                   withPassword(""));
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err.count(QLatin1Char('\n')), 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("nq48ctl: warning: the journal could not be "
                                                   "written: ") +
                                    m_journal),
                 qPrintable(run.err));
        QCOMPARE(QJsonDocument::fromJson(run.out.toUtf8())
                     .object()
                     .value(QStringLiteral("localPort"))
                     .toInt(),
                 4003);
        QCOMPARE(m_sim.logLines(QStringLiteral("SETS")).size(), 1);
        QVERIFY(QFileInfo(m_journal).isDir() || !QFileInfo(m_journal).isFile() ||
                QFileInfo(m_journal).isSymLink());
    }

    // Lines cut short or edited by hand are passed over with a count; the rest is shown.
    void brokenLinesArePassedOver()
    {
        QVERIFY(QDir().mkpath(QFileInfo(m_journal).absolutePath()));
        QFile file(m_journal);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(
            "{\"time\":\"2027-01-01T10:00:00+00:00\",\"operation\":\"set\",\"macAddress\":\"" +
            MacA.toLatin1() + "\",\"result\":0,\"resultName\":\"RESULT_OK\"}\n");
        file.write("not json\n[1,2]\n{\"time\":\"x\"}\n");
        file.write(QByteArray(Journal::MaxLineLength * 2, '{') + '\n');
        file.write("{\"time\":\"2027-01-01T10:00:0");
        file.close();
        const CtlRun run = runCtl({QStringLiteral("journal")}, withPassword(""));
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out.count(QLatin1Char('\n')), 1);
        QVERIFY(run.out.startsWith(QStringLiteral("2027-01-01T10:00:00+00:00 - - ")));
        QVERIFY2(run.err.contains(QStringLiteral("5 lines of the journal")), qPrintable(run.err));
    }

private:
    QByteArray journalBytes() const
    {
        QFile file(m_journal);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

    void removeJournal() const
    {
        const QFileInfo info(m_journal);
        if (info.isDir() && !info.isSymLink())
            QDir(m_journal).removeRecursively();
        else
            QFile::remove(m_journal);
    }

    QTemporaryDir m_data{TestSupport::temporaryFolder() + QStringLiteral("/data.XXXXXX")};
    QString m_journal;
    SimProcess m_sim;
};

QTEST_GUILESS_MAIN(TestCtlJournal)
#include "tst_ctljournal.moc"
