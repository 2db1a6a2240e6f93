/*
 * Loads files from a temporary folder through FirmwareFile and checks the status together with
 * what the object holds afterwards. A successful load keeps the whole content; in the refused
 * cases that look at bytes(), it must be null. Whether the content starts with the magic is a
 * separate question for hasMagic(), which load() does not decide. The write() helper creates the
 * ordinary files, and tests that need something special build it themselves.
 */
#include "core/os/RawFile.h"
#include "core/protocol/FirmwareFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

// Lets the status be a column of the data table.
Q_DECLARE_METATYPE(FirmwareFile::Status)

// The firmware file reader that both front ends use, against files that are not what
// they seem: special files behind a symbolic link, named pipes, files that change
// while they are read.
class TestFirmwareFile : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each row. If the folder could not be created, the failure here keeps the test
    // from running on unusable paths.
    void init() { QVERIFY(m_folder.isValid()); }

    void regularFileReadWhole()
    {
        // 70004 bytes in all, more than 64 KB, so a reader that took just one block of that size
        // would fall short.
        const QByteArray image = "NQ48" + QByteArray(70000, 'x');
        const QString path = write(QStringLiteral("nq48_ok.bin"), image);
        FirmwareFile file;
        QCOMPARE(file.load(path), FirmwareFile::Status::Loaded);
        QCOMPARE(file.bytes(), image);
        QCOMPARE(file.size(), image.size());
        QVERIFY(file.hasMagic());
    }

#ifndef Q_OS_WIN
    // Device files and named pipes of this kind exist on Unix only.
    // None of these may block, read without end or allocate beyond a size it knows.
    void notRegularRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<FirmwareFile::Status>("status");
        QTest::newRow("link to /dev/zero")
            << QStringLiteral("/dev/zero") << FirmwareFile::Status::NotRegular;
        QTest::newRow("link to /dev/urandom")
            << QStringLiteral("/dev/urandom") << FirmwareFile::Status::NotRegular;
        // "fifo" and "folder" are keywords for the test body, not link targets. Opening a pipe for
        // reading normally waits for a writer, and there is none here.
        QTest::newRow("named pipe") << QStringLiteral("fifo") << FirmwareFile::Status::NotRegular;
        // A folder fails at opening, so its status differs from that of the other rows.
        QTest::newRow("folder") << QStringLiteral("folder") << FirmwareFile::Status::OpenFailed;
    }
    void notRegularRefusedAtOnce()
    {
        QFETCH(QString, target);
        QFETCH(FirmwareFile::Status, status);
        const QString path = m_folder.filePath(QStringLiteral("nq48_special.bin"));
        // The rows share one path, and creating a pipe or a link fails if the name is taken. For a
        // link this removes the link, not its target.
        QFile::remove(path);
        if (target == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (target == QLatin1String("folder"))
            QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("nq48_special.bin")));
        else
            QVERIFY(QFile::link(target, path));
        FirmwareFile file;
        QCOMPARE(file.load(path), status);
        QVERIFY(file.bytes().isNull());
        QVERIFY(file.errorCode() != 0);
        // QFile::remove() does not delete folders, so this row needs rmdir().
        if (target == QLatin1String("folder"))
            QVERIFY(QDir(m_folder.path()).rmdir(QStringLiteral("nq48_special.bin")));
        else
            QFile::remove(path);
    }
#endif

    void missingFile()
    {
        FirmwareFile file;
        QCOMPARE(file.load(m_folder.filePath(QStringLiteral("absent.bin"))),
                 FirmwareFile::Status::OpenFailed);
        // The folder row gives the same status, so the cause is what identifies a missing file.
        QCOMPARE(file.cause(), int(RawFile::CauseFileNotFound));
    }

    // Cut short or grown between the size and the read: never the image that was sized.
    void changedWhileRead_data()
    {
        QTest::addColumn<qint64>("newSize");
        // The four bytes left still spell the magic, so looking at the start alone would not
        // reveal the cut.
        QTest::newRow("truncated to the magic") << qint64(4);
        QTest::newRow("truncated by one byte") << qint64(69999);
        QTest::newRow("emptied") << qint64(0);
        // The original 70000 bytes can still be read in full, so a check for a short read would
        // not notice this.
        QTest::newRow("grown") << qint64(80000);
    }
    void changedWhileRead()
    {
#ifdef Q_OS_WIN
        QSKIP("resizing a file that the reader holds open fails under Wine; to be tried on Windows");
#endif
        QFETCH(qint64, newSize);
        const QString path = write(QStringLiteral("nq48_cut.bin"), "NQ48" + QByteArray(69996, 'y'));
        FirmwareFile file;
        // A failing QVERIFY leaves just the lambda, not the test: it records the failure, and
        // load() carries on.
        file.beforeRead = [&] { QVERIFY(QFile::resize(path, newSize)); };
        QCOMPARE(file.load(path), FirmwareFile::Status::Changed);
        QVERIFY(file.bytes().isNull());
    }

    void tooLargeRefusedBeforeAllocating()
    {
        const QString path = m_folder.filePath(QStringLiteral("nq48_huge.bin"));
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        huge.write("NQ48");
        // One byte over the limit, the smallest size to be refused.
        QVERIFY(huge.resize(FirmwareFile::MaxSize + 1)); // sparse: no disk space used
        huge.close();
        FirmwareFile file;
        QCOMPARE(file.load(path), FirmwareFile::Status::TooLarge);
        QVERIFY(file.bytes().isNull());
    }

    void magic_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("valid");
        QTest::newRow("magic and one byte") << QByteArray("NQ48x") << true;
        // The magic needs at least one byte behind it. The file still loads, as does the empty
        // one.
        QTest::newRow("magic only") << QByteArray("NQ48") << false;
        QTest::newRow("lower case") << QByteArray("nq48image") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void magic()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, valid);
        FirmwareFile file;
        QCOMPARE(file.load(write(QStringLiteral("nq48_magic.bin"), content)),
                 FirmwareFile::Status::Loaded);
        QCOMPARE(file.hasMagic(), valid);
    }

private:
    // Returns an empty path if the file cannot be opened, so the load that follows fails visibly.
    // The file is closed on return, which flushes the content before it is read.
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return QString();
        file.write(content);
        return path;
    }

    // As a member, the folder outlasts all rows and is deleted with the test object.
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestFirmwareFile)
#include "tst_firmwarefile.moc"
