/*
 * Settles on one language from the arguments, a stored number and a locale, and loads the English
 * texts when they are needed. fromArguments() yields the optional value that resolve() takes
 * first; resolve() then tries the stored number and last fromLocale(). installToolTranslation()
 * needs the QCoreApplication object to exist, because it looks for the translator among that
 * object's children and leaves a new one there.
 */
#include "UiLanguage.h"

#include <QCoreApplication>
#include <QTranslator>

std::optional<UiLanguage::Choice> UiLanguage::fromArguments(const QStringList &arguments,
                                                            QString *error)
{
    const QString option = QStringLiteral("--lang");
    std::optional<QString> value;
    // Starts at 1 because argument 0 is the program's name. The last --lang wins, so "--lang ja
    // --lang=en" gives English. In the two-word form ++i also consumes the value; with nothing
    // after it the value is empty and ends in the error below.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == option)
            value = i + 1 < arguments.size() ? arguments[++i] : QString();
        else if (argument.startsWith(option + u'='))
            value = argument.mid(option.size() + 1);
    }
    if (!value)
        return std::nullopt;
    if (*value == QLatin1String("ja"))
        return Japanese;
    if (*value == QLatin1String("en"))
        return English;
    if (error) {
        // Shown before any language is chosen: the value only in quotes, cut short, so a
        // long or odd argument cannot fill the message.
        *error = QStringLiteral("--lang takes ja (Japanese) or en (English), not \"%1\".\n"
                                "--lang には ja（日本語）か en（英語）を指定してください。")
                     .arg(value->left(32));
    }
    return std::nullopt;
}

UiLanguage::Choice UiLanguage::fromLocale(const QLocale &locale)
{
    const QStringList languages = locale.uiLanguages();
    // The prefix test below accepts both spellings, "ja-JP" from the list and "ja_JP" from name().
    const QString first = languages.isEmpty() ? locale.name() : languages.first();
    return first.startsWith(QLatin1String("ja"), Qt::CaseInsensitive) ? Japanese : English;
}

UiLanguage::Choice UiLanguage::resolve(std::optional<Choice> option, int stored,
                                       const QLocale &locale)
{
    // An explicit Automatic counts as no option, so the stored value still decides.
    if (option && *option != Automatic)
        return *option;
    if (stored == Japanese || stored == English)
        return Choice(stored);
    return fromLocale(locale);
}

QString UiLanguage::englishTranslationFile()
{
    return QStringLiteral(":/i18n/nq48configtool_en.qm");
}

bool UiLanguage::installToolTranslation(Choice language)
{
    if (language != English)
        return true;
    // The object name marks an installed translator: a second call finds it and succeeds without
    // loading again.
    const QString name = QStringLiteral("toolTranslator");
    if (QCoreApplication::instance()->findChild<QTranslator *>(name))
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(englishTranslationFile()) ||
        !QCoreApplication::installTranslator(translator.get()))
        return false;
    // Named only after loading and installing worked; on failure the unique_ptr deletes the
    // translator, and a later call tries again.
    translator->setObjectName(name);
    translator.release()->setParent(QCoreApplication::instance()); // the application owns it
    return true;
}
