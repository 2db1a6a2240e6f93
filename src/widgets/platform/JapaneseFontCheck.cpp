#include "JapaneseFontCheck.h"

#include "MessageBoxService.h"

#include <QFontDatabase>

QString JapaneseFontCheck::packageName()
{
    return QStringLiteral("fonts-vlgothic");
}

bool JapaneseFontCheck::hasJapaneseFont()
{
    // One query of the font database, which the first window needs anyway.
    return !QFontDatabase::families(QFontDatabase::Japanese).isEmpty();
}

QString JapaneseFontCheck::message()
{
    const QString package = packageName();
    // The English half is the one that can be read without the font.
    return QStringLiteral(
               "日本語フォントがインストールされていないため、画面の文字が表示されません。\n"
               "パッケージ %1 をインストールしてから、もう一度起動してください。\n\n"
               "No Japanese font is installed, so the texts of this tool cannot be "
               "shown.\nInstall the package %1 (for example: sudo apt install %1) "
               "and start the tool again.")
        .arg(package);
}

bool JapaneseFontCheck::warnIfMissing()
{
    if (hasJapaneseFont())
        return false;
    MessageBoxService::appBox(message(), QMessageBox::Warning);
    return true;
}
