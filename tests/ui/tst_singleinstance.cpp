#include "widgets/platform/SingleInstance.h"

#include "core/os/PrivateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A user id that is not ours, as root may give files to it.
constexpr uid_t OtherUser = 65534;

bool giveToOtherUser(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), OtherUser, OtherUser) == 0;
}

mode_t modeOf(const QString &path)
{
    struct stat info
    {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode : 0;
}
} // namespace

// The single-instance lock and socket against another local user who takes their names
// first, and against an environment that names no user or the wrong one.
class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_savedUser = qgetenv("USER");
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        QVERIFY(m_runtime.isValid());
        QVERIFY(QFile::setPermissions(m_runtime.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void cleanup()
    {
        qputenv("USER", m_savedUser);
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    }

    // $USER neither keys nor shares the names.
    void namesDoNotFollowUser_data()
    {
        QTest::addColumn<QByteArray>("user");
        QTest::newRow("unset") << QByteArray();
        QTest::newRow("another user's name") << QByteArray("nobody");
    }
    void namesDoNotFollowUser()
    {
        QFETCH(QByteArray, user);
        qputenv("USER", "me");
        const QString lock = SingleInstance::lockFilePath(QStringLiteral("tst_names"));
        const QString server = SingleInstance::serverName(QStringLiteral("tst_names"));
        if (user.isEmpty())
            qunsetenv("USER");
        else
            qputenv("USER", user);
        QCOMPARE(SingleInstance::lockFilePath(QStringLiteral("tst_names")), lock);
        QCOMPARE(SingleInstance::serverName(QStringLiteral("tst_names")), server);
        QCOMPARE(QFileInfo(lock).absolutePath(), m_runtime.path());
        QCOMPARE(QFileInfo(server).absolutePath(), m_runtime.path());
    }

    // A runtime folder that others may enter or that is someone else's is not used; the
    // folder under the temporary folder is keyed by the user id and owner-only.
    void untrustedRuntimeFolder_data()
    {
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<int>("mode");
        QTest::newRow("open to all") << false << 0777;
        QTest::newRow("another user's") << true << 0700;
    }
    void untrustedRuntimeFolder()
    {
        QFETCH(bool, otherOwner);
        QFETCH(int, mode);
        QVERIFY(::chmod(QFile::encodeName(m_runtime.path()).constData(), mode_t(mode)) == 0);
        if (otherOwner)
            QVERIFY(giveToOtherUser(m_runtime.path()));
        const QString folder = PrivateFolder::path();
        QCOMPARE(folder,
                 QDir(QDir::tempPath()).filePath(QStringLiteral("nq48-%1").arg(::geteuid())));
        QCOMPARE(modeOf(folder) & 0777, mode_t(0700));
        QVERIFY(PrivateFolder::ownedByCurrentUser(folder));
        QVERIFY(::chown(QFile::encodeName(m_runtime.path()).constData(), ::geteuid(),
                        ::getegid()) == 0);
    }

    // Another user who makes the folder under the temporary folder first does not switch
    // the single-instance rule off: the user's own cache folder, which no one else can
    // make, takes its place.
    void squattedTemporaryFolder()
    {
        QVERIFY(::chmod(QFile::encodeName(m_runtime.path()).constData(), 0777) == 0);
        const QString squatted =
            QDir(QDir::tempPath()).filePath(QStringLiteral("nq48-%1").arg(::geteuid()));
        QDir(squatted).removeRecursively();
        QVERIFY(QDir().mkpath(squatted));
        QVERIFY(giveToOtherUser(squatted));
        const QString folder = PrivateFolder::path();
        const QString lock = SingleInstance::lockFilePath(QStringLiteral("tst_squatted_folder"));
        QDir(squatted).removeRecursively();
        QCOMPARE(folder,
                 QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                     .filePath(QStringLiteral("nq48-%1").arg(::geteuid())));
        QCOMPARE(modeOf(folder) & 0777, mode_t(0700));
        QVERIFY(PrivateFolder::ownedByCurrentUser(folder));
        QCOMPARE(QFileInfo(lock).absolutePath(), folder);
    }

    // Another user's lock at the name does not keep the tool from starting.
    void squattedLockIsNotOurs()
    {
        const QString name = QStringLiteral("tst_squatted_lock");
        const QString path = SingleInstance::lockFilePath(name);
        QFile lock(path);
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A live process (init) on this host, as a real lock of someone else's reads.
        lock.write("1\nNQ48ConfigTool\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        QVERIFY(giveToOtherUser(path));
        SingleInstance first(name);
        QVERIFY(first.tryLock());
        QVERIFY(PrivateFolder::ownedByCurrentUser(path));
        // Our own lock still keeps a second copy out.
        SingleInstance second(name);
        QVERIFY(!second.tryLock());
    }

    // A server that another user listens on at the name never receives the window title.
    void squattedSocketGetsNoTitle()
    {
        const QString name = QStringLiteral("tst_squatted_socket");
        QLocalServer squatter;
        QLocalServer::removeServer(SingleInstance::serverName(name));
        QVERIFY(squatter.listen(SingleInstance::serverName(name)));
        QVERIFY(giveToOtherUser(squatter.fullServerName()));
        SingleInstance second(name);
        QVERIFY(!second.activateFirst(QStringLiteral("NQ48 window")));
        QVERIFY(!squatter.waitForNewConnection(200));
    }

    // Our own first copy is still reached.
    void firstCopyIsReached()
    {
        const QString name = QStringLiteral("tst_first_copy");
        SingleInstance first(name);
        QVERIFY(first.tryLock());
        SingleInstance second(name);
        QVERIFY(!second.tryLock());
        QVERIFY(second.activateFirst(QStringLiteral("NQ48 window")));
    }

private:
    // Short enough for a socket path.
    QTemporaryDir m_runtime{qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/r-XXXXXX")};
    QByteArray m_savedUser;
    QByteArray m_savedRuntime;
};

QTEST_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
