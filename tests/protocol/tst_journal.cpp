/*
 * Checks the journal from the inside out: the list of changes between two blocks, the single JSON
 * line made from a record, and the file those lines are appended to. The first two are tested
 * through static calls on values built in memory, with time and names passed in, so their results
 * can be predicted. The file tests work in a temporary folder, where append reports success as an
 * empty text and failure as a message that starts with the path.
 */
#include "core/protocol/BlockFields.h"
#include "core/protocol/Journal.h"
#include "core/protocol/ResultCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

DeviceInfoBlock sampleBlock()
{
    DeviceInfoBlock block(QByteArray(DeviceInfoBlock::Size, '\0'));
    BlockFields::assign(block, QStringLiteral("localPort"), "10001", true);
    BlockFields::assign(block, QStringLiteral("baudRate"), "9600", true);
    return block;
}

} // namespace

// The journal's lines: what a change looks like, that a password never shows, the bound
// on a line, and that only a regular file is added to.
class TestJournal : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts list the keys alphabetically because QJsonObject keeps its keys sorted,
    // so "after" comes before "before".
    void changes_data()
    {
        QTest::addColumn<QStringList>("assignments");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("nothing") << QStringList() << QByteArray("[]");
        QTest::newRow("port") << QStringList{QStringLiteral("localPort=4001")}
                              << QByteArray(
                                     R"([{"after":4001,"before":10001,"field":"localPort"}])");
        QTest::newRow("same value again")
            << QStringList{QStringLiteral("localPort=10001")} << QByteArray("[]");
        QTest::newRow("choice by name")
            << QStringList{QStringLiteral("parity=even")}
            << QByteArray(R"([{"after":"even","before":"none","field":"parity"}])");
        // A password entry has neither "before" nor "after", just the note that it changed.
        QTest::newRow("password") << QStringList{QStringLiteral("searchPassword=Hid3me")}
                                  << QByteArray(
                                         R"([{"change":"changed","field":"searchPassword"}])");
        // The password is assigned first but reported second: the order of the output does not
        // follow the order of the assignments.
        QTest::newRow("two fields in rule order")
            << QStringList{QStringLiteral("connectPassword=Hid3me"),
                           QStringLiteral("ipAddress=10.1.2.3")}
            << QByteArray(R"([{"after":"10.1.2.3","before":"0.0.0.0","field":"ipAddress"},)"
                          R"({"change":"changed","field":"connectPassword"}])");
    }
    void changes()
    {
        QFETCH(QStringList, assignments);
        QFETCH(QByteArray, expected);
        const DeviceInfoBlock before = sampleBlock();
        DeviceInfoBlock after = before;
        for (const QString &assignment : assignments) {
            // Splits at the first equals sign: in "localPort=4001" it is at index 9, giving the
            // name "localPort" and the value "4001". Every data row needs one.
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            // Without this check a refused assignment would leave both blocks equal, and a row
            // expecting [] would pass for the wrong reason.
            QVERIFY(BlockFields::assign(after, assignment.left(equals),
                                        assignment.mid(equals + 1).toLatin1(), true)
                        .isEmpty());
        }
        const QByteArray text =
            QJsonDocument(Journal::changes(before, after)).toJson(QJsonDocument::Compact);
        QCOMPARE(text, expected);
        // Run for every row, so the secret may not turn up under any other key either.
        QVERIFY(!text.contains("Hid3me"));
    }

    // A baud rate code the tool does not know changes by its code.
    void unknownBaudRateCode()
    {
        DeviceInfoBlock before = sampleBlock();
        // The byte is set directly, as no baud rate value would lead assign to a code the tool
        // does not know.
        before.setByte(DeviceInfoBlock::baudRateCode.offset, 0x42);
        DeviceInfoBlock after = before;
        after.setByte(DeviceInfoBlock::baudRateCode.offset, 0x43);
        const QJsonArray list = Journal::changes(before, after);
        QCOMPARE(list.size(), 1);
        // The entry is named after the raw code and not "baudRate", since there is no rate to show
        // for either value.
        QCOMPARE(list[0].toObject().value(QStringLiteral("field")).toString(),
                 QStringLiteral("baudRateCode"));
    }

    void timeHasItsOffset_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("expected");
        QTest::newRow("UTC") << 0 << QStringLiteral("2027-01-03T11:02:03+00:00");
        QTest::newRow("Tokyo") << 9 * 3600 << QStringLiteral("2027-01-03T20:02:03+09:00");
        // The offset is in seconds: -(10800 + 1800) is -12600, or three and a half hours back, so
        // 11:02:03 becomes 07:32:03. The half hour shows that minutes are kept in the suffix.
        QTest::newRow("Newfoundland")
            << -(3 * 3600 + 1800) << QStringLiteral("2027-01-03T07:32:03-03:30");
    }
    void timeHasItsOffset()
    {
        QFETCH(int, offset);
        QFETCH(QString, expected);
        const QDateTime utc(QDate(2027, 1, 3), QTime(11, 2, 3), QTimeZone::utc());
        const QByteArray line = Journal::line({}, utc.toOffsetFromUtc(offset), QStringLiteral("u"),
                                              QStringLiteral("p"));
        QCOMPARE(QJsonDocument::fromJson(line).object().value(QStringLiteral("time")).toString(),
                 expected);
    }

    // A line that the changes would make too long keeps their count, not them.
    void lineIsBounded()
    {
        Journal::Record record;
        record.operation = QStringLiteral("restore");
        record.result = RESULT_NO_REPLY;
        for (int i = 0; i < 2000; ++i)
            record.changes.append(
                QJsonObject{{QStringLiteral("field"), QStringLiteral("x%1").arg(i)}});
        // Length comes from three sides at once: 2000 changes, a detail of 20000 characters and a
        // name of 5000. Leaving out the changes must not be the only thing that was considered.
        record.details.insert(QStringLiteral("file"), QString(20000, QLatin1Char('f')));
        const QByteArray line = Journal::line(record, QDateTime::currentDateTime(),
                                              QString(5000, QLatin1Char('u')), QStringLiteral("p"));
        QVERIFY(line.size() <= Journal::MaxLineLength);
        QVERIFY(line.endsWith('\n'));
        // The one line end is the last character, so a reader that splits at line ends gets the
        // record whole.
        QCOMPARE(line.count('\n'), 1);
        // A line simply cut off at the limit would no longer parse and would give an empty object,
        // which the checks below would catch.
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        QCOMPARE(entry.value(QStringLiteral("changesLeftOut")).toInt(), 2000);
        QCOMPARE(entry.value(QStringLiteral("resultName")).toString(),
                 QStringLiteral("RESULT_NO_REPLY"));
    }

    void appendsLines()
    {
        // Neither "new" nor "new/folder" exists yet, so the first append has to create them.
        const QString path = m_folder.filePath(QStringLiteral("new/folder/journal.jsonl"));
        const Journal journal(path);
        Journal::Record record;
        record.operation = QStringLiteral("set");
        QCOMPARE(journal.append(record), QString());
        record.operation = QStringLiteral("reset");
        QCOMPARE(journal.append(record), QString());
        QString error;
        const auto contents = journal.read(nullptr, error);
        QVERIFY(contents);
        QCOMPARE(contents->entries.size(), 2);
        QCOMPARE(contents->entries[1].value(QStringLiteral("operation")).toString(),
                 QStringLiteral("reset"));
#ifndef Q_OS_WIN
        // On these systems neither the group nor others may read the journal.
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
#endif
        QVERIFY(Journal(QString()).append(record).isEmpty()); // no journal: nothing to fail
    }

    void refusesWhatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << QStringLiteral("folder");
#ifndef Q_OS_WIN
        QTest::newRow("named pipe") << QStringLiteral("fifo");
        QTest::newRow("link to /dev/null") << QStringLiteral("null");
        QTest::newRow("link to a file") << QStringLiteral("link");
#endif
    }
    void refusesWhatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        const QString path = m_folder.filePath(QStringLiteral("special-") + kind);
        const QString target = m_folder.filePath(QStringLiteral("target"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("null")) {
            // Writing to /dev/null succeeds and keeps nothing, so without a refusal the entry
            // would be lost silently.
            QVERIFY(QFile::link(QStringLiteral("/dev/null"), path));
        } else if (kind == QLatin1String("link")) {
            // The target is a regular file and starts empty, so its size at the end tells whether
            // anything was written through the link.
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            QVERIFY(QFile::link(target, path));
        } else {
#ifndef Q_OS_WIN
            // Nobody reads from this pipe, and an ordinary blocking open for writing would wait
            // for a reader, so the test also needs append to return at all.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
        }
        const QString error = Journal(path).append(Journal::Record{});
        QVERIFY(error.startsWith(path + QStringLiteral(": ")));
        if (kind == QLatin1String("link"))
            QCOMPARE(QFileInfo(target).size(), 0);
    }

private:
    // Shared by all tests of the class and removed with it, so each test and each data row uses
    // paths of its own.
    QTemporaryDir m_folder;
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
