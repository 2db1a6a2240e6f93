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

using namespace CtlTest;

namespace {

constexpr int Units = 8;

QString unitMac(int n)
{
    return QStringLiteral("02:48:00:00:01:%1").arg(n, 2, 16, QLatin1Char('0')).toUpper();
}

QString unitAddress(int n)
{
    return QStringLiteral("10.48.0.%1").arg(100 + n);
}

// Each unit's line of the text report.
QStringList reportLines(const QString &out)
{
    return out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// nq48ctl firmware on many units: the first alone, then several at a time, a stop once
// failures reach --max-failures, each unit read back, a report.
class TestFleetLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (const QString missing = labMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        for (int n = 0; n < Units + 2; ++n)
            QVERIFY(SimProcess::addDeviceAddress(unitAddress(n)));
        QVERIFY(m_folder.isValid());
        m_image = m_folder.filePath(QStringLiteral("nq48_tiny.bin"));
        QFile file(m_image);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("NQ48\x5a");
    }
    void cleanup() { m_sim.stop(); }

    void everyUnit()
    {
        QVERIFY(m_sim.start(
            {QStringLiteral("mac=%1,ip=%2,count=%3").arg(unitMac(0), unitAddress(0)).arg(Units)}));
        const CtlRun run = runCtl(
            Quick + QStringList{QStringLiteral("--all"), QStringLiteral("firmware"), m_image},
            withPassword(QByteArray()));
        QCOMPARE(run.status, 0);
        const QStringList lines = reportLines(run.out);
        QCOMPARE(lines.size(), Units);
        for (int n = 0; n < Units; ++n)
            QCOMPARE(lines[n], QStringLiteral("%1 ok: firmware 1.23").arg(unitMac(n)));
        QCOMPARE(m_sim.logLines(QStringLiteral("FIRM")).size(), Units);
        int streams = 0;
        for (const QJsonObject &line : m_sim.logLines())
            streams += line.value(QStringLiteral("proto")).toString() == QLatin1String("tcp");
        QCOMPARE(streams, Units);

        // Each transfer has its line in the journal.
        const CtlRun journal = runCtl({QStringLiteral("journal"), QStringLiteral("--json")},
                                      withPassword(QByteArray()));
        QCOMPARE(journal.status, 0);
        QSet<QString> journaled;
        for (const QJsonValue &entry : QJsonDocument::fromJson(journal.out.toUtf8())
                                           .object()
                                           .value(QStringLiteral("entries"))
                                           .toArray()) {
            const QJsonObject line = entry.toObject();
            if (line.value(QStringLiteral("operation")).toString() == QLatin1String("firmware") &&
                line.value(QStringLiteral("result")).toInt(-1) == 0)
                journaled << line.value(QStringLiteral("macAddress")).toString();
        }
        for (int n = 0; n < Units; ++n)
            QVERIFY2(journaled.contains(unitMac(n)), qPrintable(unitMac(n)));
    }

    // The plan only: the search, and nothing else sent.
    void dryRun()
    {
        QVERIFY(
            m_sim.start({QStringLiteral("mac=%1,ip=%2,count=3").arg(unitMac(0), unitAddress(0))}));
        const CtlRun run = runCtl(
            Quick + QStringList{QStringLiteral("--all"), QStringLiteral("--dry-run"),
                                QStringLiteral("--json"), QStringLiteral("firmware"), m_image},
            withPassword(QByteArray()));
        QCOMPARE(run.status, 0);
        const QJsonArray units = QJsonDocument::fromJson(run.out.toUtf8())
                                     .object()
                                     .value(QStringLiteral("units"))
                                     .toArray();
        QCOMPARE(units.size(), 3);
        QCOMPARE(units[0].toObject().value(QStringLiteral("state")).toString(),
                 QStringLiteral("planned"));
        QTest::qWait(200);
        QVERIFY(m_sim.logLines(QStringLiteral("FIRM")).isEmpty());
    }

    // The first unit alone: when it fails, no other unit starts.
    void canaryFails()
    {
        QVERIFY(m_sim.start(
            {QStringLiteral("mac=%1,ip=%2,count=3").arg(unitMac(0), unitAddress(0)),
             QStringLiteral("mac=%1,ip=%2,nofirmware").arg(unitMac(8), unitAddress(8))}));
        const QString list = unitsFile({unitMac(8), unitMac(0), unitMac(1), unitMac(2)});
        const CtlRun run = runCtl(Quick + QStringList{QStringLiteral("--units"), list,
                                                      QStringLiteral("firmware"), m_image},
                                  withPassword(QByteArray()));
        // With counted units the simulator has one listener: it closes the connection.
        QCOMPARE(run.status, 6);
        const QStringList lines = reportLines(run.out);
        QCOMPARE(lines.size(), 4);
        QVERIFY2(lines[0].startsWith(unitMac(8) + QStringLiteral(" failed")), qPrintable(lines[0]));
        for (int n = 1; n < 4; ++n)
            QCOMPARE(lines[n], QStringLiteral("%1 not-started").arg(unitMac(n - 1)));
        QCOMPARE(m_sim.logLines(QStringLiteral("FIRM")).size(), 1);
    }

    // One at a time, stopping once two have failed; a unit that did not answer is named.
    void failureThreshold()
    {
        QVERIFY(m_sim.start(
            {QStringLiteral("mac=%1,ip=%2,count=4").arg(unitMac(0), unitAddress(0)),
             QStringLiteral("mac=%1,ip=%2,nofirmware").arg(unitMac(8), unitAddress(8)),
             QStringLiteral("mac=%1,ip=%2,nofirmware").arg(unitMac(9), unitAddress(9))}));
        const QString list = unitsFile({unitMac(0), unitMac(8), QStringLiteral("02:48:00:00:0f:0f"),
                                        unitMac(1), unitMac(9), unitMac(2), unitMac(3)});
        const CtlRun run = runCtl(
            Quick + QStringList{QStringLiteral("--units"), list, QStringLiteral("--parallel"),
                                QStringLiteral("1"), QStringLiteral("--max-failures"),
                                QStringLiteral("2"), QStringLiteral("firmware"), m_image},
            withPassword(QByteArray()));
        QCOMPARE(run.status, 6);
        const QStringList lines = reportLines(run.out);
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QStringLiteral("%1 ok: firmware 1.23").arg(unitMac(0)));
        QVERIFY(lines[1].startsWith(unitMac(8) + QStringLiteral(" failed")));
        QCOMPARE(lines[2], QStringLiteral("02:48:00:00:0F:0F failed: did not answer the search"));
        QCOMPARE(lines[3], QStringLiteral("%1 ok: firmware 1.23").arg(unitMac(1)));
        QVERIFY(lines[4].startsWith(unitMac(9) + QStringLiteral(" failed")));
        QCOMPARE(lines[5], QStringLiteral("%1 not-started").arg(unitMac(2)));
        QCOMPARE(lines[6], QStringLiteral("%1 not-started").arg(unitMac(3)));
        QVERIFY(run.err.contains(QStringLiteral("firmware: 3 of 7 units failed")));
    }

    void badSelections_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("--all with --mac")
            << QStringList{QStringLiteral("--all"), QStringLiteral("--mac"), unitMac(0)}
            << QStringLiteral("--all and --mac or --units exclude each other");
        QTest::newRow("a bad line")
            << QStringList{QStringLiteral("--units"), QStringLiteral("@bad")}
            << QStringLiteral("line 2 of");
        QTest::newRow("an empty list")
            << QStringList{QStringLiteral("--units"), QStringLiteral("@empty")}
            << QStringLiteral("lists no unit");
        QTest::newRow("the zero MAC in a list")
            << QStringList{QStringLiteral("--units"), QStringLiteral("@zero")}
            << QStringLiteral("line 1 of");
        QTest::newRow("several units for show")
            << QStringList{QStringLiteral("--mac"), unitMac(0), QStringLiteral("--mac"), unitMac(1),
                           QStringLiteral("show")}
            << QStringLiteral("show works on one unit");
    }
    void badSelections()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QVERIFY(m_sim.start({QStringLiteral("mac=%1,ip=%2").arg(unitMac(0), unitAddress(0))}));
        for (QString &argument : arguments) {
            if (argument == QLatin1String("@bad"))
                argument = unitsFile({unitMac(0), QStringLiteral("not a mac")});
            else if (argument == QLatin1String("@empty"))
                argument = unitsFile({QStringLiteral("# nothing")});
            else if (argument == QLatin1String("@zero"))
                argument = unitsFile({QStringLiteral("00:00:00:00:00:00")});
        }
        if (!arguments.contains(QStringLiteral("show")))
            arguments << QStringLiteral("firmware") << m_image;
        const CtlRun run = runCtl(Quick + arguments, withPassword(QByteArray()));
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QTest::qWait(100);
        QVERIFY(m_sim.logLines(QStringLiteral("FIRM")).isEmpty());
    }

private:
    QString unitsFile(const QStringList &lines)
    {
        const QString path = m_folder.filePath(QStringLiteral("units-%1").arg(++m_files));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        return path;
    }

    QTemporaryDir m_folder{TestSupport::temporaryFolder() + QStringLiteral("/fleet.XXXXXX")};
    QString m_image;
    int m_files = 0;
    SimProcess m_sim;
};

QTEST_GUILESS_MAIN(TestFleetLab)
#include "tst_fleet_lab.moc"
