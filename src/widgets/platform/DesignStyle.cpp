#include "DesignStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

namespace {
const QLatin1String kFusion("fusion");
}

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
    if (element != PE_FrameGroupBox) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setPen(option->palette.color(QPalette::Midlight));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
    painter->restore();
}
