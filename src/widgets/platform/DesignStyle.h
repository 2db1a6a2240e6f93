#pragma once

#include <QProxyStyle>

// Fusion with the group box frame the Windows dialogs show: a plain line. Fusion draws
// its own frame from a bitmap, whose first load probed every image format plugin and
// whose stretching over a large frame started the painting thread pool, which together
// cost a start a few milliseconds before the first window was painted.
//
// Otherwise the pixels are Fusion's, but drawn so that no blended line is long: the
// raster engine hands every blended line longer than about 95 pixels to its thread pool
// and waits for it, which cost the first paint two threads and 43 hand-overs, about a
// millisecond. The tab page frame is drawn in the opaque colours its lines come out as,
// header sections are stretched from a narrow one, and scroll bars are drawn in short
// pieces (there, two corner pixels of the slider's outline come out a few levels darker).
class DesignStyle final : public QProxyStyle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesignStyle)

public:
    DesignStyle();

    // Only over Fusion: a style the user chose, or a native one, stays as it is.
    static void apply();
    // The name of the style the application's style is built on, for styles that wrap it.
    static QString applicationStyleName();

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;

private:
    void drawGroupBoxFrame(const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const;
    void drawHeaderSection(const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const;
    void drawScrollBar(const QStyleOptionComplex *option, QPainter *painter,
                       const QWidget *widget) const;
    void drawTabPageFrame(const QStyleOption *option, QPainter *painter,
                          const QWidget *widget) const;
};
