/*
 * Follows the choice of language through its three stages: reading it from the command line,
 * weighing it against the stored number and the locale, and changing the stored number in the
 * settings dialog. The first two stages are tested as plain functions, with all input taken from
 * the data rows. The dialog test works on the real settings store, which it clears at the start of
 * each row so that the rows do not depend on their order. It then reads the settings file itself
 * to see what the dialog wrote.
 */
#include "TestContext.h"
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "core/settings/ToolSettings.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/dialogs/DlgAppSetting.h"
#include "widgets/platform/UiLanguage.h"
#include "widgets/res/AppSettingTemplate.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>

using Choice = UiLanguage::Choice;

namespace {
// Splits at spaces and drops empty pieces, so a row cannot hold an empty argument or one with a
// space in it.
QStringList words(const char *text)
{
    return QString::fromLatin1(text).split(u' ', Qt::SkipEmptyParts);
}

// The stored value of the key, or null when the store has none.
QVariant storedLanguage()
{
    QSettings file(TestSupport::settingsFile(), QSettings::IniFormat);
    return file.value(QStringLiteral("Setting/Language"));
}
} // namespace
// Lets an optional choice be a test data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::optional<UiLanguage::Choice>)

// Which language the windows start in: --lang, else the store key Language, else the
// locale; a bad --lang is told of, a bad key counts as automatic.
class TestUiLanguage : public QObject
{
    Q_OBJECT
private slots:
    void fromArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<Choice>>("expected");
        QTest::addColumn<bool>("error");
        const std::optional<Choice> none;
        QTest::newRow("none") << QStringList{} << none << false;
        QTest::newRow("ja") << words("--lang ja") << std::optional(UiLanguage::Japanese) << false;
        QTest::newRow("en=") << words("--lang=en") << std::optional(UiLanguage::English) << false;
        QTest::newRow("last wins")
            << words("--lang ja --lang=en") << std::optional(UiLanguage::English) << false;
        QTest::newRow("other words") << words("-style fusion") << none << false;
        // From here on the option is present but names no language. The result is the same empty
        // optional as without the option, so only the message tells the two cases apart. Values
        // must match in case: EN is refused though en is taken.
        QTest::newRow("unknown") << words("--lang de") << none << true;
        QTest::newRow("upper case") << words("--lang=EN") << none << true;
        QTest::newRow("missing value") << words("--lang") << none << true;
        QTest::newRow("empty value") << words("--lang=") << none << true;
    }
    void fromArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<Choice>, expected);
        QFETCH(bool, error);
        // The rows leave out the program's name, which comes first in a real argument list.
        arguments.prepend(QStringLiteral("NQ48ConfigTool"));
        QString message;
        QCOMPARE(UiLanguage::fromArguments(arguments, &message), expected);
        QCOMPARE(!message.isEmpty(), error);
        // The message must name both accepted values, so that the user can correct the call.
        if (error)
            QVERIFY2(message.contains(QLatin1String("ja")) && message.contains(QLatin1String("en")),
                     qPrintable(message));
    }

    // An argument of any length gives a message of bounded length.
    void longBadValueIsCut()
    {
        QString message;
        UiLanguage::fromArguments(
            {QStringLiteral("x"), QStringLiteral("--lang"), QString(5000, u'a')}, &message);
        QVERIFY(message.size() < 200);
    }

    // The stored numbers are 0 for automatic, 1 for Japanese and 2 for English. The two key rows
    // pair the key with a locale of the other language, so a result taken from the locale would
    // fail.
    void resolve_data()
    {
        QTest::addColumn<std::optional<Choice>>("option");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<Choice>("expected");
        const std::optional<Choice> none;
        QTest::newRow("Japanese locale")
            << none << 0 << QStringLiteral("ja_JP") << UiLanguage::Japanese;
        QTest::newRow("German locale")
            << none << 0 << QStringLiteral("de_DE") << UiLanguage::English;
        QTest::newRow("C locale") << none << 0 << QStringLiteral("C") << UiLanguage::English;
        QTest::newRow("key Japanese")
            << none << 1 << QStringLiteral("en_US") << UiLanguage::Japanese;
        QTest::newRow("key English") << none << 2 << QStringLiteral("ja_JP") << UiLanguage::English;
        // 7 and -1 lie outside 0 to 2 and are treated like 0: the locale decides, giving Japanese
        // for ja_JP here and English for en_GB in the next row.
        QTest::newRow("bad key") << none << 7 << QStringLiteral("ja_JP") << UiLanguage::Japanese;
        QTest::newRow("negative key")
            << none << -1 << QStringLiteral("en_GB") << UiLanguage::English;
        // Key and locale both say Japanese here, so English can only come from the option.
        QTest::newRow("option over key") << std::optional(UiLanguage::English) << 1
                                         << QStringLiteral("ja_JP") << UiLanguage::English;
        QTest::newRow("option over locale") << std::optional(UiLanguage::Japanese) << 0
                                            << QStringLiteral("en_US") << UiLanguage::Japanese;
    }
    void resolve()
    {
        QFETCH(std::optional<Choice>, option);
        QFETCH(int, stored);
        QFETCH(QString, locale);
        QFETCH(Choice, expected);
        QCOMPARE(UiLanguage::resolve(option, stored, QLocale(locale)), expected);
    }

    // The tool settings show the stored choice and write it back only when it changes.
    void dialogStoresLanguage_data()
    {
        // A null variant stands for a key that is not in the store, before the dialog in "stored"
        // and after it in "written". That is not the same as a stored 0, though both show as
        // automatic.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QVariant>("written");
        QTest::newRow("none, kept") << QVariant() << 0 << 0 << QVariant();
        QTest::newRow("none, English") << QVariant() << 0 << 2 << QVariant(2);
        QTest::newRow("Japanese, kept") << QVariant(1) << 1 << 1 << QVariant(1);
        QTest::newRow("English to automatic") << QVariant(2) << 2 << 0 << QVariant(0);
        // The 9 is shown as automatic, index 0, and OK then replaces it with 0 although the box
        // was not touched. In the first row, where no key exists, the same choice writes nothing.
        QTest::newRow("bad, kept automatic") << QVariant(9) << 0 << 0 << QVariant(0);
    }
    void dialogStoresLanguage()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        QFETCH(int, chosen);
        QFETCH(QVariant, written);
        TestSupport::clearSettings();
        if (stored.isValid())
            SettingKey::Language.write(stored.toInt());
        // Declared before the dialog and so destroyed after it, which keeps the seams in place for
        // the dialog's whole life.
        WidgetSeams seams;
        seams.scriptMessageBoxes();
        DlgAppSetting dialog(testContext());
        auto *language = DialogBuilder::find<QComboBox>(&dialog, IDC_APPSET_LANGUAGE);
        QVERIFY(language);
        QCOMPARE(language->count(), 3);
        // The index in the box is the stored number itself, so the order of the three entries must
        // not change.
        QCOMPARE(language->currentIndex(), shown);
        // Setting the index it already has sends no change signal, so the "kept" rows act like a
        // user who leaves the box alone.
        language->setCurrentIndex(chosen);
        // click() runs the button's handlers before it returns, so the result and the store can be
        // read right after it, without exec().
        DialogBuilder::find<QPushButton>(&dialog, IDC_OK)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Presence is compared apart from the value, because a missing key would also give 0 from
        // toInt() and pass for a stored automatic. The values go through toInt() since an ini file
        // can hand numbers back as text.
        QCOMPARE(storedLanguage().isValid(), written.isValid());
        if (written.isValid())
            QCOMPARE(storedLanguage().toInt(), written.toInt());
    }
};

QTEST_MAIN(TestUiLanguage)
#include "tst_uilanguage.moc"
