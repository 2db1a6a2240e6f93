#pragma once

#include <QFont>
#include <QSize>
#include <QString>

#include <utility>

// A font as the dialogs describe it: face, size in points, weight on the 100..900
// scale (400 normal, 600 semi-bold), and the usual attributes.
struct FontSpec
{
    FontSpec() = default;
    FontSpec(QString face, qreal pointSize, int weight = 400, bool italic = false,
             bool underline = false, bool fixedPitch = false)
        : face(std::move(face)), pointSize(pointSize), weight(weight), italic(italic),
          underline(underline), fixedPitch(fixedPitch)
    {}

    QString face;
    qreal pointSize = 9;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool fixedPitch = false;
};

// Fonts for the dialogs and controls. The faces the dialogs name ("MS UI Gothic",
// "BIZ UDゴシック", "Consolas", ...) are Windows faces; where one is not installed an
// installed face of the same kind stands in: a Japanese Gothic face or a monospace face.
class UiFonts
{
public:
    static QFont create(const FontSpec &spec);
    // Same face and attributes as the font, other size and weight: the usual way the
    // dialogs derive a font from their own.
    static QFont derive(const QFont &base, qreal pointSize, int weight, bool fixedPitch = false);
    // Same as derive(), with another face.
    static QFont derive(const QFont &base, const QString &face, qreal pointSize, int weight,
                        bool fixedPitch = false);

    // The font stretched or narrowed so that its average character width is the given
    // number of pixels (a font description that fixes the character width).
    static QFont withAverageCharWidth(const QFont &font, int pixels);

    // The installed family that stands for the face at that size (the face itself when
    // installed): of the Debian faces installed, the one whose average character width
    // and height come closest to the Windows face's, so the windows keep their size.
    static QString resolveFace(const QString &face, qreal pointSize = 9);
    // Where resolveFace() keeps the choices it measured, so that later starts need not
    // measure again; none (the default) keeps them for this process only. Setting it
    // forgets the choices made so far.
    static void setChoiceFile(const QString &path);
    // The application's font, which windows without a template font (message boxes) use,
    // becomes the dialogs' Japanese face where the platform's default face has no Japanese.
    static void applyApplicationFont();
    // Pixels for 4 horizontal and 8 vertical dialog units in the font.
    static QSize baseUnits(const QFont &font);
    static bool isMonospaceFace(const QString &face);
};
