#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The language of the tool's windows, chosen once at start-up: Japanese, the source of
// every text, or English, Qt Linguist's translation built into the program. The choice:
// the option --lang ja|en, else the store key Language, else the user's locale (Japanese
// for ja*, English otherwise).
class UiLanguage
{
public:
    // The values of SettingKey::Language.
    enum Choice : int { Automatic = 0, Japanese = 1, English = 2 };

    // The --lang of the program's arguments: nullopt without one; with one that is not
    // "ja" or "en", nullopt and *error says so.
    static std::optional<Choice> fromArguments(const QStringList &arguments, QString *error);
    // Japanese when the first of the locale's UI languages is Japanese.
    static Choice fromLocale(const QLocale &locale);
    // The option, else the stored key (a value out of range counts as automatic), else the
    // locale; never Automatic.
    static Choice resolve(std::optional<Choice> option, int stored, const QLocale &locale);

    // Installs the tool's translation into the language (English); nothing for Japanese.
    // False when it cannot be loaded.
    static bool installToolTranslation(Choice language);
    // The resource path of the compiled translation into English.
    static QString englishTranslationFile();
};
