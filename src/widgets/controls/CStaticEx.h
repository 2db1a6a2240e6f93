#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QLabel>

// Static text with a text colour and a background colour of its own. The owner sets the
// text colour (and, rarely, the background) right after creation and usually gives the
// control a font of its own through setOwnedFont().
//
// The colours reach the painting through colourRequest(), which the control runs itself
// whenever a colour changes: it puts the text colour into the palette and (re)makes the
// one background brush when the background colour moved away from the brush's colour.
class CStaticEx final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CStaticEx)

public:
    explicit CStaticEx(QWidget *parent = nullptr);

    void setTextColor(const QColor &color);
    QColor textColor() const { return m_crText; }
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_crBackground; }

    // The brush the background is painted with, and the colour it was made with.
    QBrush backgroundBrush() const { return m_brush; }
    QColor brushColor() const { return m_crBrush; }

    // A transparent control lets its parent's background show through (the parent paints
    // it); the text keeps its colour.
    void setTransparent(bool transparent);
    bool isTransparent() const { return !autoFillBackground(); }

    // Keeps the font for the control's lifetime and applies it.
    void setOwnedFont(const QFont &font);
    QFont ownedFont() const { return m_font; }

    // Brings the palette up to the colours; returns the brush to paint the background with.
    QBrush colourRequest();

    // The platform's button-face colour, the initial background.
    static QColor buttonFaceColor();

private:
    QColor m_crText{0, 0, 0};
    QColor m_crBackground;
    QColor m_crBrush;
    QBrush m_brush;
    QFont m_font;
};
