/*
 * Keeps a label's palette in step with a text colour and a background colour of its own. The
 * colour setters store their value and run colourRequest(), which remakes the cached brush only
 * when the background has moved away from the colour it was made with.
 */
#include "CStaticEx.h"

#include <QApplication>
#include <QPalette>

CStaticEx::CStaticEx(QWidget *parent)
    : QLabel(parent), m_crBackground(buttonFaceColor()), m_crBrush(m_crBackground),
      m_brush(m_crBackground)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    colourRequest();
}

QColor CStaticEx::buttonFaceColor()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

void CStaticEx::setTextColor(const QColor &color)
{
    m_crText = color;
    colourRequest();
}

void CStaticEx::setBackgroundColor(const QColor &color)
{
    m_crBackground = color;
    colourRequest();
}

void CStaticEx::setTransparent(bool transparent)
{
    setAutoFillBackground(!transparent);
    update();
}

void CStaticEx::setOwnedFont(const QFont &font)
{
    m_font = font;
    setFont(m_font);
}

QBrush CStaticEx::colourRequest()
{
    // m_crBrush records the colour m_brush was made with; the two must change together, or this
    // test would keep an outdated brush.
    if (m_crBackground != m_crBrush) {
        m_brush = QBrush(m_crBackground);
        m_crBrush = m_crBackground;
    }
    QPalette pal = palette();
    // A disabled control keeps the platform's greyed text, as disabled static text does.
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::WindowText, m_crText);
    // Disabled is included here, unlike for the text, so the background stays the same when the
    // control is switched off.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setBrush(group, QPalette::Window, m_brush);
    setPalette(pal);
    return m_brush;
}
