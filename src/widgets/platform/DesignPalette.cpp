/*
 * Defines a fixed light colour scheme and sets it as the application's palette, so that the
 * widgets do not take their colours from the desktop's theme. A table gives each listed role a
 * normal and a disabled colour; palette() spreads them over Qt's three colour groups, and apply()
 * installs the result.
 */
#include "DesignPalette.h"

#include <QApplication>

namespace {
struct RoleColours
{
    QPalette::ColorRole role;
    QColor normal;
    QColor disabled;
};

// The classic light desktop: grey window and button faces, white fields, black text.
const RoleColours kRoles[] = {
    {QPalette::WindowText, QColor(0, 0, 0), QColor(109, 109, 109)},
    {QPalette::Button, QColor(240, 240, 240), QColor(240, 240, 240)},
    {QPalette::Light, QColor(255, 255, 255), QColor(255, 255, 255)},
    {QPalette::Midlight, QColor(227, 227, 227), QColor(247, 247, 247)},
    {QPalette::Dark, QColor(160, 160, 160), QColor(160, 160, 160)},
    {QPalette::Mid, QColor(160, 160, 160), QColor(160, 160, 160)},
    {QPalette::Text, QColor(0, 0, 0), QColor(109, 109, 109)},
    {QPalette::BrightText, QColor(255, 255, 255), QColor(255, 255, 255)},
    {QPalette::ButtonText, QColor(0, 0, 0), QColor(109, 109, 109)},
    {QPalette::Base, QColor(255, 255, 255), QColor(240, 240, 240)},
    {QPalette::Window, QColor(240, 240, 240), QColor(240, 240, 240)},
    {QPalette::Shadow, QColor(105, 105, 105), QColor(0, 0, 0)},
    {QPalette::Highlight, QColor(0, 120, 215), QColor(204, 204, 204)},
    {QPalette::HighlightedText, QColor(255, 255, 255), QColor(109, 109, 109)},
    {QPalette::Link, QColor(0, 102, 204), QColor(0, 102, 204)},
    {QPalette::LinkVisited, QColor(102, 0, 153), QColor(102, 0, 153)},
    {QPalette::AlternateBase, QColor(246, 246, 246), QColor(246, 246, 246)},
    {QPalette::ToolTipBase, QColor(255, 255, 225), QColor(255, 255, 225)},
    {QPalette::ToolTipText, QColor(0, 0, 0), QColor(0, 0, 0)},
    {QPalette::PlaceholderText, QColor(109, 109, 109), QColor(109, 109, 109)},
};
} // namespace

QPalette DesignPalette::palette()
{
    // Roles that are not in the table keep the colours of a default QPalette.
    QPalette result;
    for (const RoleColours &colours : kRoles) {
        result.setColor(QPalette::Active, colours.role, colours.normal);
        // Inactive repeats the normal colour, so a selection stays blue (0, 120, 215) when its
        // window is no longer the active one.
        result.setColor(QPalette::Inactive, colours.role, colours.normal);
        // A disabled field's Base becomes 240 grey, the same as Window, so it blends into the
        // dialog.
        result.setColor(QPalette::Disabled, colours.role, colours.disabled);
    }
    return result;
}

// Colours that a widget sets in its own palette, such as the background in DlgPassword, still take
// precedence.
void DesignPalette::apply()
{
    QApplication::setPalette(palette());
}
