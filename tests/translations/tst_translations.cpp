/*
 * Compares the English .ts file with the program's source texts, with rules for a good translation
 * and with the translation built into the program. readTs() turns the XML into a flat list of
 * messages, and three of the tests walk such a list; two of them gather all problems before
 * failing, so that one run names every text to mend. lupdate works on a temporary copy, which
 * leaves the repository's file as it was. The last test installs a translator into the application
 * and expects the Japanese text before that, so no earlier test may install one.
 */
#include "TestSupport.h"
#include "widgets/platform/UiLanguage.h"
#include "widgets/res/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {
// One message of the .ts file. Context and source together are the key by which a translator looks
// up the text.
struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type; // "", "unfinished", "vanished", "obsolete"
};

// Relies on the order within the file: a context's name comes before its messages, and a source
// before its translation, which completes the record. An unreadable file gives an empty list, just
// like one without messages, so a caller that needs content must check for it.
QList<Message> readTs(const QString &path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        // False also comes at each closing tag, so it means go on; only atEnd() ends the loop, at
        // the end of the document or at an XML error.
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            message = Message{context, {}, {}, {}};
        } else if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attribute has to be read first, since readElementText() moves the reader on to
            // the closing tag.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            message.translation = xml.readElementText();
            messages << message;
        }
    }
    return messages;
}

QString describe(const Message &message)
{
    return QStringLiteral("%1: \"%2\"").arg(message.context, message.source);
}

// The fill-ins of a text: Qt's %1..%9 and the string table's printf patterns, in order.
QStringList placeholders(const QString &text)
{
    // For example "%1: %2" gives "%1" and "%2", and "%02X %s" gives "%02X" and "%s".
    static const QRegularExpression pattern(
        QStringLiteral("%[1-9]|%[-0]*[0-9]*(?:\\.[0-9]+)?[diuxXcs]"));
    QStringList found;
    for (const QRegularExpressionMatch &match : pattern.globalMatch(text))
        found << match.captured();
    // Qt's numbered ones may change places in a translation; printf's may not.
    if (!found.isEmpty() && found.first().size() == 2 && found.first().at(1).isDigit())
        found.sort();
    return found;
}

// The ranges hold kana with the CJK punctuation, the common kanji, and the full-width and
// half-width forms. A full-width colon (U+FF1A) or an ideographic space (U+3000) left in an
// English text therefore counts as Japanese too.
bool hasJapanese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
               (u >= 0xFF00 && u <= 0xFFEF);
    });
}

const QString tsFile = QStringLiteral(NQ48_SOURCE_DIR "/translations/nq48configtool_en.ts");
} // namespace

// The English of every text: lupdate, run on a copy, finds nothing new, nothing gone and
// nothing unfinished; each translation is English and keeps its text's fill-ins; the
// program's built-in translation is the one in the repository.
class TestTranslations : public QObject
{
    Q_OBJECT
private slots:
    void lupdateFindsNothingToDo()
    {
        QTemporaryDir work(TestSupport::temporaryFolder() + QStringLiteral("/ts-XXXXXX"));
        QVERIFY(work.isValid());
        const QString copy = work.filePath(QStringLiteral("nq48configtool_en.ts"));
        QVERIFY(QFile::copy(tsFile, copy));
        // QFile::copy() carries the permissions over, so the copy of a read-only file could not be
        // written by lupdate.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

        QProcess lupdate;
        // The src/... arguments below are relative to this folder.
        lupdate.setWorkingDirectory(QStringLiteral(NQ48_SOURCE_DIR));
        lupdate.setProcessChannelMode(QProcess::MergedChannels);
        // As scripts/update-translations.sh runs it, but keeping what is gone, to name it.
        lupdate.start(QStringLiteral(NQ48_LUPDATE),
                      {QStringLiteral("-silent"), QStringLiteral("-locations"),
                       QStringLiteral("none"), QStringLiteral("-source-language"),
                       QStringLiteral("ja"), QStringLiteral("-target-language"),
                       QStringLiteral("en"), QStringLiteral("src/widgets"),
                       QStringLiteral("src/pages"), QStringLiteral("src/gui"),
                       QStringLiteral("-ts"), copy});
        // Also false when lupdate could not be started at all.
        QVERIFY(lupdate.waitForFinished(120000));
        QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
                 lupdate.readAll().constData());

        const QList<Message> messages = readTs(copy);
        QVERIFY(!messages.isEmpty());
        QStringList problems;
        for (const Message &message : messages) {
            // A text new to the file comes back from lupdate as unfinished; one no longer in the
            // sources is marked vanished or obsolete, and both are reported as obsolete.
            if (message.type == QLatin1String("unfinished"))
                problems << QStringLiteral("unfinished ") + describe(message);
            else if (!message.type.isEmpty())
                problems << QStringLiteral("obsolete ") + describe(message);
        }
        QVERIFY2(problems.isEmpty(),
                 qPrintable(QStringLiteral("run scripts/update-translations.sh and fill in the "
                                           "English:\n") +
                            problems.join(u'\n')));
        // The check runs on its copy only.
        QCOMPARE(readTs(tsFile).size(), messages.size());
    }

    void translationsAreEnglish()
    {
        QStringList problems;
        for (const Message &message : readTs(tsFile)) {
            // A message gets at most one entry, from the first check it fails. A blank source may
            // have a blank translation. For mnemonics only the number of & signs has to agree, as
            // the letter after it may differ between the languages.
            if (message.translation.trimmed().isEmpty() && !message.source.trimmed().isEmpty())
                problems << QStringLiteral("empty ") + describe(message);
            else if (hasJapanese(message.translation))
                problems << QStringLiteral("not English ") + describe(message);
            else if (placeholders(message.source) != placeholders(message.translation))
                problems << QStringLiteral("fill-ins differ ") + describe(message);
            else if (message.source.count(u'&') != message.translation.count(u'&'))
                problems << QStringLiteral("mnemonic differs ") + describe(message);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void builtInTranslationIsCurrent()
    {
        QTranslator builtIn;
        QVERIFY(builtIn.load(UiLanguage::englishTranslationFile()));
        int checked = 0;
        for (const Message &message : readTs(tsFile)) {
            // A text the built-in file lacks comes back as a null string, so an outdated file
            // fails at the first translated text it does not know.
            QCOMPARE(builtIn.translate(message.context.toUtf8().constData(),
                                       message.source.toUtf8().constData()),
                     message.translation);
            ++checked;
        }
        // Without this an empty list from readTs() would pass unnoticed.
        QVERIFY(checked > 0);
    }

    void toolTranslationInstallsOnce()
    {
        QCOMPARE(StringTable::load(IDS_MENU_TOOL_SETTINGS), QStringLiteral("ツール設定..."));
        QVERIFY(UiLanguage::installToolTranslation(UiLanguage::English));
        QVERIFY(UiLanguage::installToolTranslation(UiLanguage::English));
        // The second call has to succeed without adding a translator. The count works because the
        // installed translator is a child of the application object.
        QCOMPARE(QCoreApplication::instance()->findChildren<QTranslator *>().size(), 1);
        QCOMPARE(StringTable::load(IDS_MENU_TOOL_SETTINGS), QStringLiteral("Tool Settings..."));
    }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
