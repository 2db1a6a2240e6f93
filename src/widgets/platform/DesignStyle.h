#pragma once

#include <QProxyStyle>

// Fusion with the group box frame the Windows dialogs show: a plain line. Fusion draws
// its own frame from a bitmap, whose first load probed every image format plugin and
// whose stretching over a large frame started the painting thread pool, which together
// cost a start a few milliseconds before the first window was painted.
//
// Otherwise the pixels are Fusion's. The tab page frame's blended lines are drawn in the
// opaque colours they come out as: the raster engine hands every blended line longer than
// about 95 pixels to its thread pool and waits for it, some thirty times for that frame.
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

private:
    void drawTabPageFrame(const QStyleOption *option, QPainter *painter,
                          const QWidget *widget) const;
};
