#include "DesignStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOption>

namespace {
const QLatin1String kFusion("fusion");
// Fusion's own gap between a group box's title and its frame.
constexpr int kTitleGap = 3;
// The tab page frame is drawn small into an image, and its edges are taken from there.
constexpr int kSampleSize = 24;
constexpr int kEdgeBand = 4;

// Where a line is one pixel of an image drawn at the painter's own scale.
bool paintsWholePixels(const QPainter *painter)
{
    return painter->device()->devicePixelRatio() == 1 &&
           painter->deviceTransform().type() <= QTransform::TxTranslate;
}
} // namespace

DesignStyle::DesignStyle() : QProxyStyle(kFusion) {}

void DesignStyle::apply()
{
    if (QApplication::style()->name().compare(kFusion, Qt::CaseInsensitive) == 0)
        QApplication::setStyle(new DesignStyle);
}

QString DesignStyle::applicationStyleName()
{
    const QStyle *style = QApplication::style();
    if (const auto *proxy = qobject_cast<const QProxyStyle *>(style))
        style = proxy->baseStyle();
    return style->name();
}

void DesignStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const
{
    if (element == PE_FrameTabWidget) {
        drawTabPageFrame(option, painter, widget);
        return;
    }
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The frame starts below the title, where Fusion's starts.
    int top = kTitleGap;
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    if (!box || box->isCheckable() || !box->title().isEmpty())
        top += qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                    option->fontMetrics.height());
    painter->save();
    painter->setPen(option->palette.color(QPalette::Midlight));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, top, -1, -1));
    painter->restore();
}

// Fusion blends the tab page frame's shadow and highlight lines into what lies beneath.
// Blending lines as tall as the page makes the raster engine fill them in parallel, on its
// thread pool: a hand-over to another thread per line, which cost the first paint about
// a millisecond. Drawn in the colours they come out as over the window's ground, the
// same lines are opaque and filled in place.
void DesignStyle::drawTabPageFrame(const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    const QRect rect = option->rect;
    if (rect.width() < kSampleSize || rect.height() < kSampleSize ||
        !paintsWholePixels(painter)) {
        QProxyStyle::drawPrimitive(PE_FrameTabWidget, option, painter, widget);
        return;
    }
    QImage sample(kSampleSize, kSampleSize, QImage::Format_ARGB32_Premultiplied);
    sample.fill(option->palette.color(QPalette::Window));
    {
        QPainter samplePainter(&sample);
        if (const auto *frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame *>(option)) {
            QStyleOptionTabWidgetFrame small(*frame);
            small.rect = sample.rect();
            QProxyStyle::drawPrimitive(PE_FrameTabWidget, &small, &samplePainter, widget);
        } else {
            QStyleOption small(*option);
            small.rect = sample.rect();
            QProxyStyle::drawPrimitive(PE_FrameTabWidget, &small, &samplePainter, widget);
        }
    }
    const int middle = kSampleSize / 2;
    const int last = kSampleSize - 1;
    // Rectangle fills: a one-pixel line drawn as a line goes pixel by pixel.
    const QRect inner = rect.adjusted(kEdgeBand, kEdgeBand, -kEdgeBand, -kEdgeBand);
    painter->fillRect(inner, sample.pixelColor(middle, middle));
    for (int i = 0; i < kEdgeBand; ++i) {
        painter->fillRect(QRect(inner.left(), rect.top() + i, inner.width(), 1),
                          sample.pixelColor(middle, i));
        painter->fillRect(QRect(inner.left(), rect.bottom() - i, inner.width(), 1),
                          sample.pixelColor(middle, last - i));
        painter->fillRect(QRect(rect.left() + i, inner.top(), 1, inner.height()),
                          sample.pixelColor(i, middle));
        painter->fillRect(QRect(rect.right() - i, inner.top(), 1, inner.height()),
                          sample.pixelColor(last - i, middle));
    }
    const int corner = kSampleSize - kEdgeBand;
    painter->drawImage(rect.topLeft(), sample, QRect(0, 0, kEdgeBand, kEdgeBand));
    painter->drawImage(QPoint(rect.right() + 1 - kEdgeBand, rect.top()), sample,
                       QRect(corner, 0, kEdgeBand, kEdgeBand));
    painter->drawImage(QPoint(rect.left(), rect.bottom() + 1 - kEdgeBand), sample,
                       QRect(0, corner, kEdgeBand, kEdgeBand));
    painter->drawImage(QPoint(rect.right() + 1 - kEdgeBand, rect.bottom() + 1 - kEdgeBand),
                       sample, QRect(corner, corner, kEdgeBand, kEdgeBand));
}
