#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Run as another user, so that the owner of /proc/PID shows whether the program is
// dumpable: the kernel gives a process that is not to root.
constexpr uid_t Nobody = 65534;

QString procFile(qint64 pid, const char *name)
{
    return QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name));
}

QByteArray coreLimitLine(qint64 pid)
{
    QFile limits(procFile(pid, "limits"));
    if (!limits.open(QIODevice::ReadOnly))
        return QByteArray();
    for (const QByteArray &line : limits.readAll().split('\n')) {
        if (line.startsWith("Max core file size"))
            return line.simplified();
    }
    return QByteArray();
}

uid_t procOwner(qint64 pid)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(procFile(pid, "status")).constData(), &info) == 0 ? info.st_uid
                                                                                      : uid_t(-1);
}
} // namespace

// Both programs turn core dumps off at start-up, before they can hold a search
// password: started as they are started for real, each is inspected from outside while
// it waits (the tool in its main window, nq48ctl at its password prompt).
class TestProcessHardening : public QObject
{
    Q_OBJECT

private slots:
    void noCoreDumps_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("NQ48ConfigTool")
            << QStringLiteral("src/gui/NQ48ConfigTool") << QStringList();
        QTest::newRow("nq48ctl") << QStringLiteral("src/ctl/nq48ctl")
                                 << QStringList{QStringLiteral("search")};
    }
    void noCoreDumps()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        for (const char *folder : {"config", "tmp", "run"})
            QVERIFY(QDir(home.path()).mkdir(QLatin1String(folder)));
        for (const QString &path :
             {home.path(), home.filePath(QStringLiteral("config")),
              home.filePath(QStringLiteral("tmp")), home.filePath(QStringLiteral("run"))})
            QCOMPARE(::chown(QFile::encodeName(path).constData(), Nobody, Nobody), 0);
        QVERIFY(::chmod(QFile::encodeName(home.filePath(QStringLiteral("run"))).constData(),
                        0700) == 0);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("NQ48_SEARCH_PASSWORD"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setChildProcessModifier([] {
            if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)
                ::_exit(126);
        });
        process.start(qEnvironmentVariable("NQ48_BINARY_DIR") + QLatin1Char('/') + program,
                      arguments);
        QVERIFY(process.waitForStarted());
        const qint64 pid = process.processId();
        // The core limit is set first thing in main(), shortly after the start.
        QTRY_COMPARE_WITH_TIMEOUT(coreLimitLine(pid), QByteArray("Max core file size 0 0 bytes"),
                                  10000);
        QTRY_COMPARE_WITH_TIMEOUT(procOwner(pid), uid_t(0), 10000);
        QCOMPARE(process.state(), QProcess::Running);
        process.kill();
        process.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestProcessHardening)
#include "tst_processhardening.moc"
