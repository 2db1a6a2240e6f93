#include "UiFonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QSaveFile>
#include <QScreen>
#include <QStringList>

namespace {
// A Windows face the dialogs name, per em: the average width of the 52 Latin letters
// (what dialog units are made from), the line height and the advance of a digit. MS UI
// Gothic 9 pt gives the dialog base units 6 x 12 px at 96 dpi; Consolas advances 0.55 em.
struct WindowsFace
{
    const char *face;
    double averageWidth;
    double height;
    double digitAdvance;
};

const WindowsFace kWindowsFaces[] = {
    {"MS UI Gothic", 0.47, 1.00, 0.50},
    {"MS Shell Dlg", 0.47, 1.00, 0.50}, // MS UI Gothic on a Japanese desktop
    {"MS Gothic", 0.50, 1.00, 0.50},
    {"BIZ UDゴシック", 0.50, 1.00, 0.50},
    {"BIZ UDPゴシック", 0.55, 1.00, 0.55},
    {"Consolas", 0.55, 1.17, 0.55},
    {"Courier New", 0.60, 1.13, 0.60},
    {"Terminal", 0.60, 1.13, 0.60},
};
constexpr int kDefaultGothic = 0;
constexpr int kDefaultMonospace = 5;

// Faces packaged in Debian, in order of preference where two measure alike.
const char *const kJapaneseCandidates[] = {
    "VL Gothic",   "IPAGothic",    "TakaoGothic",      "VL PGothic",   "IPAPGothic",
    "IPAexGothic", "TakaoPGothic", "Noto Sans CJK JP", "Noto Sans JP", "Source Han Sans JP",
};
const char *const kMonospaceCandidates[] = {
    "Inconsolata",
    "Noto Sans Mono CJK JP",
    "DejaVu Sans Mono",
    "Liberation Mono",
};

const WindowsFace &windowsFace(const QString &face, bool monospace)
{
    for (const WindowsFace &known : kWindowsFaces) {
        if (face.compare(QString::fromUtf8(known.face), Qt::CaseInsensitive) == 0)
            return known;
    }
    return kWindowsFaces[monospace ? kDefaultMonospace : kDefaultGothic];
}

double logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// Choices measured at earlier starts. Measuring a candidate opens its font file, which
// cost a start several milliseconds and megabytes per face; the choice only changes
// when the installed candidates, the target or the pixel size do, and all three are in
// the key. One line per choice: key, tab, family.
struct ChoiceFile
{
    QString path;
    bool loaded = false;
    QHash<QString, QString> choices;

    void load()
    {
        if (loaded)
            return;
        loaded = true;
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
            return;
        // A cache, not settings: a file that is not ours is read no further than this.
        const QByteArray content = file.read(64 * 1024);
        for (const QByteArray &line : content.split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() == 2 && !fields[0].isEmpty() && !fields[1].isEmpty())
                choices.insert(QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]));
        }
    }

    void store(const QString &key, const QString &family)
    {
        choices.insert(key, family);
        if (path.isEmpty())
            return;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        for (auto it = choices.cbegin(); it != choices.cend(); ++it)
            file.write(it.key().toUtf8() + '\t' + it.value().toUtf8() + '\n');
        file.commit(); // a cache that cannot be written is measured again next time
    }
};

ChoiceFile &choiceFile()
{
    static ChoiceFile file;
    return file;
}

// Faces chosen in this process, per face and size.
QHash<QString, QString> &chosenFaces()
{
    static QHash<QString, QString> chosen;
    return chosen;
}

// The installed candidate whose dialog base units at this size come closest to the
// Windows face's, which GDI makes at a whole number of pixels per em. A monospace
// stand-in must not advance further than the face, or fixed-width texts wrap.
template <size_t N>
QString closestInstalled(const char *const (&candidates)[N], const WindowsFace &target,
                         qreal pointSize, bool limitAdvance, QFontDatabase::SystemFont fallback)
{
    const QStringList families = QFontDatabase::families();
    QStringList installed;
    for (const char *candidate : candidates) {
        if (families.contains(QString::fromUtf8(candidate), Qt::CaseInsensitive))
            installed << QString::fromUtf8(candidate);
    }
    if (installed.isEmpty())
        return QFontDatabase::systemFont(fallback).family();
    if (installed.size() == 1)
        return installed.first();

    const double em = qRound(pointSize * logicalDpi() / 72.0);
    ChoiceFile &file = choiceFile();
    file.load();
    const QString key = QStringLiteral("%1|%2|%3")
                            .arg(QString::fromUtf8(target.face), QString::number(em),
                                 installed.join(QLatin1Char(',')));
    const QString known = file.choices.value(key);
    // Only a face still installed: the file may be old, or not ours.
    if (installed.contains(known))
        return known;

    const double width = qMax(1, qRound(target.averageWidth * em));
    const double height = qMax(1, qRound(target.height * em));
    QString best;
    double bestDistance = 0;
    for (const QString &family : std::as_const(installed)) {
        QFont font(family);
        font.setPointSizeF(pointSize);
        const QFontMetricsF metrics(font);
        if (limitAdvance &&
            metrics.horizontalAdvance(QLatin1Char('0')) > target.digitAdvance * em + 0.5)
            continue;
        const QSize units = UiFonts::baseUnits(font);
        const double distance =
            qAbs(units.width() - width) / width + qAbs(units.height() - height) / height;
        if (best.isEmpty() || distance < bestDistance) {
            best = family;
            bestDistance = distance;
        }
        // Nothing later can beat an exact match, and measuring a face opens its file:
        // most of the start-up's font memory went to candidates that could only tie.
        if (bestDistance == 0)
            break;
    }
    const QString choice = best.isEmpty() ? installed.last() : best;
    file.store(key, choice);
    return choice;
}
} // namespace

bool UiFonts::isMonospaceFace(const QString &face)
{
    return face.compare(QLatin1String("Consolas"), Qt::CaseInsensitive) == 0 ||
           face.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0 ||
           face.compare(QLatin1String("Terminal"), Qt::CaseInsensitive) == 0;
}

QSize UiFonts::baseUnits(const QFont &font)
{
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Average width of the 52 letters, rounded to the nearest pixel.
    return {qMax(1, (width / 26 + 1) / 2), qMax(1, metrics.height())};
}

QString UiFonts::resolveFace(const QString &face, qreal pointSize)
{
    // Every control's font comes through here: look the font database up once per face
    // and size, not once per control.
    QHash<QString, QString> &chosen = chosenFaces();
    const QString key = face + QLatin1Char('@') + QString::number(pointSize);
    const auto known = chosen.constFind(key);
    if (known != chosen.constEnd())
        return *known;
    if (!face.isEmpty() && QFontDatabase::families().contains(face, Qt::CaseInsensitive)) {
        chosen.insert(key, face);
        return face;
    }
    const bool monospace = isMonospaceFace(face);
    const WindowsFace &target = windowsFace(face, monospace);
    const QString family = monospace ? closestInstalled(kMonospaceCandidates, target, pointSize,
                                                        true, QFontDatabase::FixedFont)
                                     : closestInstalled(kJapaneseCandidates, target, pointSize,
                                                        false, QFontDatabase::GeneralFont);
    chosen.insert(key, family);
    return family;
}

QFont UiFonts::create(const FontSpec &spec)
{
    QFont font(resolveFace(spec.face, spec.pointSize > 0 ? spec.pointSize : 9));
    if (spec.pointSize > 0)
        font.setPointSizeF(spec.pointSize);
    font.setWeight(static_cast<QFont::Weight>(qBound(1, spec.weight, 1000)));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    // As GDI draws the Windows faces. FreeType's default light autohinting also had to
    // analyse a CJK face's outlines first, the largest part of painting the first window.
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setFixedPitch(spec.fixedPitch || isMonospaceFace(spec.face));
    if (spec.fixedPitch || isMonospaceFace(spec.face))
        font.setStyleHint(QFont::Monospace);
    return font;
}

void UiFonts::applyApplicationFont()
{
    // Without it, every line edit also loaded the default face: it lays out its empty
    // text before it takes its own font.
    const QFont current = QGuiApplication::font();
    if (QFontDatabase::families(QFontDatabase::Japanese).contains(current.family(),
                                                                  Qt::CaseInsensitive))
        return;
    const qreal pointSize = current.pointSizeF() > 0 ? current.pointSizeF() : 9;
    QGuiApplication::setFont(create({QString::fromUtf8(kWindowsFaces[kDefaultGothic].face),
                                     pointSize}));
}

QFont UiFonts::derive(const QFont &base, qreal pointSize, int weight, bool fixedPitch)
{
    return create({base.family(), pointSize, weight, base.italic(), base.underline(),
                   fixedPitch || base.fixedPitch()});
}

QFont UiFonts::derive(const QFont &base, const QString &face, qreal pointSize, int weight,
                      bool fixedPitch)
{
    return create({face, pointSize, weight, base.italic(), base.underline(), fixedPitch});
}

QFont UiFonts::withAverageCharWidth(const QFont &font, int pixels)
{
    QFont result = font;
    result.setStretch(QFont::Unstretched);
    const int natural = QFontMetrics(result).averageCharWidth();
    if (pixels > 0 && natural > 0)
        result.setStretch(qBound(1, (100 * pixels + natural / 2) / natural, 4000));
    return result;
}

void UiFonts::setChoiceFile(const QString &path)
{
    ChoiceFile &file = choiceFile();
    file = ChoiceFile{};
    file.path = path;
    chosenFaces().clear();
}
