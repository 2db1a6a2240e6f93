#pragma once

#include <QProxyStyle>

// The application's style with a half-width mask character. The style's own "●" is a
// full-width glyph in the Japanese faces, so eight of them overflow a password field the
// templates size for eight half-width characters.
class PasswordMaskStyle final : public QProxyStyle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PasswordMaskStyle)

public:
    static constexpr char16_t MASK_CHARACTER = u'\u2022';

    PasswordMaskStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
