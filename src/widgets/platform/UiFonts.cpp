#include "UiFonts.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace {
QString firstInstalled(const QStringList &candidates, QFontDatabase::SystemFont fallback)
{
    const QStringList families = QFontDatabase::families();
    for (const QString &candidate : candidates) {
        if (families.contains(candidate, Qt::CaseInsensitive))
            return candidate;
    }
    return QFontDatabase::systemFont(fallback).family();
}

QString gothicFace()
{
    static const QString face = firstInstalled(
        {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP"),
         QStringLiteral("Source Han Sans JP"), QStringLiteral("IPAexGothic"),
         QStringLiteral("IPAGothic"), QStringLiteral("TakaoGothic"), QStringLiteral("VL Gothic"),
         QStringLiteral("Hiragino Sans"), QStringLiteral("Meiryo"), QStringLiteral("Yu Gothic UI")},
        QFontDatabase::GeneralFont);
    return face;
}

QString monospaceFace()
{
    static const QString face =
        firstInstalled({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono"),
                        QStringLiteral("Noto Sans Mono"), QStringLiteral("Noto Sans Mono CJK JP"),
                        QStringLiteral("Menlo"), QStringLiteral("Courier New")},
                       QFontDatabase::FixedFont);
    return face;
}
} // namespace

bool UiFonts::isMonospaceFace(const QString &face)
{
    return face.compare(QLatin1String("Consolas"), Qt::CaseInsensitive) == 0 ||
           face.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0 ||
           face.compare(QLatin1String("Terminal"), Qt::CaseInsensitive) == 0;
}

QString UiFonts::resolveFace(const QString &face)
{
    if (!face.isEmpty() && QFontDatabase::families().contains(face, Qt::CaseInsensitive))
        return face;
    return isMonospaceFace(face) ? monospaceFace() : gothicFace();
}

QFont UiFonts::create(const FontSpec &spec)
{
    QFont font(resolveFace(spec.face));
    if (spec.pointSize > 0)
        font.setPointSizeF(spec.pointSize);
    font.setWeight(static_cast<QFont::Weight>(qBound(1, spec.weight, 1000)));
    font.setItalic(spec.italic);
    font.setUnderline(spec.underline);
    font.setFixedPitch(spec.fixedPitch || isMonospaceFace(spec.face));
    if (spec.fixedPitch || isMonospaceFace(spec.face))
        font.setStyleHint(QFont::Monospace);
    return font;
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
