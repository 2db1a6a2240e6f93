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
// Scroll bars are drawn in pieces this long: a piece's lines, all blended in one go, stay
// under the length the raster engine hands to its thread pool.
constexpr int kPieceLength = 30;

// A scroll bar piece is as tall or wide as its distance from the device's edge.
constexpr int kFarthestPiece = 8192;

// Where a line is one pixel of an image drawn at the painter's own scale and place.
bool paintsWholePixels(const QPainter *painter)
{
    const QTransform &transform = painter->deviceTransform();
    return painter->device()->devicePixelRatio() == 1 &&
           transform.type() <= QTransform::TxTranslate &&
           transform.dx() == qRound(transform.dx()) && transform.dy() == qRound(transform.dy());
}

// The option as the first of Options that it is, moved to rect, for Fusion to draw.
template <typename Option, typename... Others, typename Draw>
void withRect(const QStyleOption *option, const QRect &rect, const Draw &draw)
{
    if (const auto *typed = qstyleoption_cast<const Option *>(option)) {
        Option moved(*typed);
        moved.rect = rect;
        draw(&moved);
    } else if constexpr (sizeof...(Others) > 0) {
        withRect<Others...>(option, rect, draw);
    }
}

// An image of the given size on the given ground, with what draw paints there.
template <typename Draw>
QImage drawnSmall(const QSize &size, const QColor &ground, const Draw &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter painter(&image);
    draw(&painter, image.rect());
    return image;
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
    if (element == PE_FrameGroupBox)
        drawGroupBoxFrame(option, painter, widget);
    else if (element == PE_FrameTabWidget)
        drawTabPageFrame(option, painter, widget);
    else
        QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void DesignStyle::drawGroupBoxFrame(const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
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
    const QImage sample = drawnSmall(
        QSize(kSampleSize, kSampleSize), option->palette.color(QPalette::Window),
        [&](QPainter *samplePainter, const QRect &sampleRect) {
            withRect<QStyleOptionTabWidgetFrame, QStyleOption>(
                option, sampleRect, [&](const QStyleOption *small) {
                    QProxyStyle::drawPrimitive(PE_FrameTabWidget, small, samplePainter, widget);
                });
        });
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

void DesignStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ScrollBar)
        drawScrollBar(option, painter, widget);
    else
        QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void DesignStyle::drawScrollBar(const QStyleOptionComplex *option, QPainter *painter,
                                const QWidget *widget) const
{
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    const QRect rect = option->rect;
    const bool horizontal = slider && slider->orientation == Qt::Horizontal;
    const int length = horizontal ? rect.width() : rect.height();
    // The pieces keep the bar's device position across it, which Fusion's gradients are
    // computed from, so that they come out to the same pixel values.
    const QTransform &transform = painter->deviceTransform();
    const int across = qRound(horizontal ? transform.dy() : transform.dx());
    const int nearEdge = across + (horizontal ? rect.top() : rect.left());
    if (!slider || length <= kPieceLength || !paintsWholePixels(painter) || nearEdge < 0 ||
        across > kFarthestPiece) {
        QProxyStyle::drawComplexControl(CC_ScrollBar, option, painter, widget);
        return;
    }
    const QSize pieceSize = horizontal ? QSize(kPieceLength, across + rect.bottom() + 1)
                                       : QSize(across + rect.right() + 1, kPieceLength);
    QImage piece(pieceSize, QImage::Format_ARGB32_Premultiplied);
    const QRect band = horizontal ? QRect(0, across + rect.top(), kPieceLength, rect.height())
                                  : QRect(across + rect.left(), 0, rect.width(), kPieceLength);
    for (int start = 0; start < length; start += kPieceLength) {
        QRect part = horizontal ? QRect(rect.left() + start, rect.top(), kPieceLength, rect.height())
                                : QRect(rect.left(), rect.top() + start, rect.width(), kPieceLength);
        part &= rect;
        {
            QPainter piecePainter(&piece);
            // Only the band the bar falls on is drawn and read.
            piecePainter.setCompositionMode(QPainter::CompositionMode_Source);
            piecePainter.fillRect(band, Qt::transparent);
            piecePainter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            piecePainter.setRenderHints(painter->renderHints());
            if (horizontal)
                piecePainter.translate(-part.left(), across);
            else
                piecePainter.translate(across, -part.top());
            QProxyStyle::drawComplexControl(CC_ScrollBar, option, &piecePainter, widget);
        }
        painter->drawImage(part.topLeft(), piece, QRect(band.topLeft(), part.size()));
    }
}

void DesignStyle::drawControl(ControlElement element, const QStyleOption *option,
                              QPainter *painter, const QWidget *widget) const
{
    if (element == CE_HeaderSection)
        drawHeaderSection(option, painter, widget);
    else
        QProxyStyle::drawControl(element, option, painter, widget);
}

void DesignStyle::drawHeaderSection(const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const auto *header = qstyleoption_cast<const QStyleOptionHeader *>(option);
    const QRect rect = option->rect;
    if (!header || header->orientation != Qt::Horizontal || rect.width() <= kSampleSize ||
        !paintsWholePixels(painter)) {
        QProxyStyle::drawControl(CE_HeaderSection, option, painter, widget);
        return;
    }
    const QImage sample = drawnSmall(
        QSize(kSampleSize, rect.height()), Qt::transparent,
        [&](QPainter *samplePainter, const QRect &sampleRect) {
            withRect<QStyleOptionHeaderV2, QStyleOptionHeader>(
                option, sampleRect, [&](const QStyleOption *narrow) {
                    QProxyStyle::drawControl(CE_HeaderSection, narrow, samplePainter, widget);
                });
        });
    const int height = rect.height();
    painter->drawImage(rect.topLeft(), sample, QRect(0, 0, kEdgeBand, height));
    painter->drawImage(QRect(rect.left() + kEdgeBand, rect.top(), rect.width() - 2 * kEdgeBand,
                             height),
                       sample, QRect(kSampleSize / 2, 0, 1, height));
    painter->drawImage(QPoint(rect.right() + 1 - kEdgeBand, rect.top()), sample,
                       QRect(kSampleSize - kEdgeBand, 0, kEdgeBand, height));
}
