/*
 * Checks what the tool says at start-up with and without a Japanese font. The fonts a process sees
 * are settled by its environment, so each test runs the probe program as a child process and reads
 * the message texts from its output.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace {
// Returns the texts in the order printed. A failed run gives one entry with the error output, so
// that both tests fail and show the cause.
QStringList messagesOfStartUp(const QProcessEnvironment &environment)
{
    QProcess probe;
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/nq48-fontcheck-probe"));
    if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
        return {QStringLiteral("probe failed: ") +
                QString::fromLocal8Bit(probe.readAllStandardError())};
    // Each record ends with the separator, so "A\n--\n" splits into "A" and an empty string, and
    // no output at all gives one empty string. Removing the empty ones makes a silent start-up an
    // empty list.
    QStringList messages =
        QString::fromUtf8(probe.readAllStandardOutput()).split(QStringLiteral("\n--\n"));
    messages.removeAll(QString());
    return messages;
}
} // namespace

class TestNoJapaneseFont : public QObject
{
    Q_OBJECT
private slots:
    // Only a Latin face visible to fontconfig: one message, readable in English, names
    // the package; then the start-up goes on.
    void messageNamesThePackage()
    {
        const QString latin = QStringLiteral("/usr/share/fonts/truetype/dejavu");
        if (!QDir(latin).exists())
            QSKIP("no DejaVu fonts to stand for a Latin-only desktop");
        const QString folder = TestSupport::temporaryFolder() + QStringLiteral("/latin-only");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/cache")));
        QFile config(folder + QStringLiteral("/fonts.conf"));
        QVERIFY(config.open(QIODevice::WriteOnly | QIODevice::Truncate));
        config.write(QStringLiteral("<?xml version=\"1.0\"?>\n"
                                    "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                    "<fontconfig><dir>%1</dir><cachedir>%2/cache</cachedir>"
                                    "</fontconfig>\n")
                         .arg(latin, folder)
                         .toUtf8());
        // Closing writes out the buffered text before the probe reads the file.
        config.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Set for the child only; the test's own fonts stay as they are.
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
        const QStringList messages = messagesOfStartUp(environment);
        QCOMPARE(messages.size(), 1);
        qInfo("%s", qUtf8Printable(messages.first()));
        QVERIFY(messages.first().contains(QStringLiteral("sudo apt install fonts-vlgothic")));
        QVERIFY(messages.first().contains(QStringLiteral("No Japanese font is installed")));
        QVERIFY(messages.first().contains(QStringLiteral("日本語フォント")));
    }

    void silentWithAJapaneseFont()
    {
        // Needs a Japanese font on the machine that runs the test, since the probe gets the
        // unchanged system environment here.
        QCOMPARE(messagesOfStartUp(QProcessEnvironment::systemEnvironment()), QStringList());
    }
};

QTEST_MAIN(TestNoJapaneseFont)
#include "tst_nojapanesefont.moc"
