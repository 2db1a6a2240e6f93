/*
 * Finds a caption for each input of a template from the positions of the controls, in dialog
 * units, and turns the matches into names. captionIndexes() makes three passes, same row, above,
 * enclosing group box, and each later pass fills only the inputs still at -1. forTemplate() then
 * cleans the texts found and numbers those that several inputs share. Results refer to controls by
 * their index in the template's list.
 */
#include "ControlLabels.h"

#include <QHash>
#include <QRect>
#include <QRegularExpression>

#include <limits>

namespace {
// Dialog units a caption may stand away from its input.
constexpr int kMaxGapLeft = 80; // a field in parts stands well right of its caption
constexpr int kMaxGapAbove = 12;

// Dialog units of one line of a drop-down list, whose template height is its list's.
constexpr int kComboLineHeight = 12;

// A combo box at y 10 with template height 80 counts as 12 high, so its middle is 15. With the
// full height the middle would be 49, and a caption beside its visible line would fail the row
// test.
QRect rectOf(const ControlTemplate &control)
{
    const int height = control.kind == ControlKind::ComboBox
                           ? qMin(control.height, kComboLineHeight)
                           : control.height;
    return {control.x, control.y, control.width, height};
}

bool isText(const ControlTemplate &control)
{
    return control.kind == ControlKind::Static ||
           (control.kind == ControlKind::Custom && control.className == QLatin1String("CStaticEx"));
}

// As a person reads it: on one line, without the mnemonic ("絞り込み(&F)" is "絞り込み").
QString cleaned(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    static const QRegularExpression mnemonic(QStringLiteral("\\(&[^&]\\)"));
    // Removed as a whole before the loop below, which drops only the ampersand and would leave
    // "(F)" behind.
    text.remove(mnemonic);
    QString plain;
    // An ampersand is skipped and the character after it kept: "&File" gives "File", "A&&B" gives
    // "A&B". A single ampersand at the very end is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && ++i >= text.size())
            break;
        plain += text.at(i);
    }
    text = plain;
    return text.simplified();
}

// The caption on the left in the same row: a static text, else a check box that turns
// the input on (as "検索する MACアドレス" does for the MAC field).
int leftCaption(const QList<ControlTemplate> &controls, int index)
{
    const QRect input = rectOf(controls[index]);
    const int middle = input.center().y();
    int best = -1;
    int bestGap = std::numeric_limits<int>::max();
    // Check boxes are looked at only when no static text fits, even if a check box stands nearer.
    for (const bool checkBoxes : {false, true}) {
        for (int i = 0; i < controls.size(); ++i) {
            const ControlTemplate &other = controls[i];
            const bool kind = checkBoxes ? other.kind == ControlKind::CheckBox : isText(other);
            if (i == index || !kind || cleaned(other.text).isEmpty())
                continue;
            const QRect caption = rectOf(other);
            // An input at x 80 with a caption at x 10, width 60, has a gap of 10. Down to -2 is
            // accepted, so a caption may slightly overlap its input.
            const int gap = input.left() - (caption.left() + caption.width());
            if (caption.left() >= input.left() || gap < -2 || gap > kMaxGapLeft ||
                middle < caption.top() - 3 || middle > caption.bottom() + 3)
                continue;
            // Strictly smaller, so of two captions at the same distance the earlier one in the
            // template wins.
            if (gap < bestGap) {
                best = i;
                bestGap = gap;
            }
        }
        if (best >= 0)
            return best;
    }
    return best;
}

// Takes the nearest free text whose bottom is from 1 unit below to 12 units above the input's top
// and that shares some horizontal extent with it. The result is not marked as taken, so two inputs
// under one wide caption can both get it.
int captionAbove(const QList<ControlTemplate> &controls, int index, const QList<bool> &taken)
{
    const QRect input = rectOf(controls[index]);
    int best = -1;
    int bestGap = kMaxGapAbove + 1;
    for (int i = 0; i < controls.size(); ++i) {
        const ControlTemplate &other = controls[i];
        if (i == index || taken[i] || !isText(other) || cleaned(other.text).isEmpty())
            continue;
        const QRect caption = rectOf(other);
        const int gap = input.top() - (caption.top() + caption.height());
        const bool overlaps = caption.left() < input.left() + input.width() &&
                              input.left() < caption.left() + caption.width();
        if (gap >= -1 && gap < bestGap && overlaps) {
            best = i;
            bestGap = gap;
        }
    }
    return best;
}

int enclosingGroup(const QList<ControlTemplate> &controls, int index)
{
    const QRect input = rectOf(controls[index]);
    int best = -1;
    for (int i = 0; i < controls.size(); ++i) {
        const ControlTemplate &other = controls[i];
        if (other.kind != ControlKind::GroupBox || cleaned(other.text).isEmpty() ||
            !rectOf(other).contains(input))
            continue;
        // Replaces the current choice only by a group box lying inside it, so with nested boxes
        // the innermost title wins.
        if (best < 0 || rectOf(controls[best]).contains(rectOf(other)))
            best = i;
    }
    return best;
}
} // namespace

bool ControlLabels::needsCaption(const ControlTemplate &control)
{
    switch (control.kind) {
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::ListView:
    case ControlKind::IpAddress:
        return true;
    case ControlKind::Custom:
        return !isText(control);
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
        return cleaned(control.text).isEmpty();
    default:
        return false;
    }
}

QList<int> ControlLabels::captionIndexes(const DialogTemplate &dialogTemplate)
{
    const QList<ControlTemplate> &controls = dialogTemplate.controls;
    QList<int> captionOf(controls.size(), -1);
    QList<bool> taken(controls.size(), false);
    // Captions in the same row first: they are the surest, and a text taken by one input
    // is not read as the caption above another.
    for (int i = 0; i < controls.size(); ++i) {
        if (needsCaption(controls[i])) {
            // Texts already taken are not excluded here, which lets the parts of one field in a
            // row share the caption on their left.
            captionOf[i] = leftCaption(controls, i);
            if (captionOf[i] >= 0)
                taken[captionOf[i]] = true;
        }
    }
    for (int i = 0; i < controls.size(); ++i) {
        if (needsCaption(controls[i]) && captionOf[i] < 0)
            captionOf[i] = captionAbove(controls, i, taken);
    }
    for (int i = 0; i < controls.size(); ++i) {
        if (needsCaption(controls[i]) && captionOf[i] < 0)
            captionOf[i] = enclosingGroup(controls, i);
    }

    return captionOf;
}

QStringList ControlLabels::forTemplate(const DialogTemplate &dialogTemplate)
{
    const QList<ControlTemplate> &controls = dialogTemplate.controls;
    const QList<int> captionOf = captionIndexes(dialogTemplate);
    QHash<int, int> sharing;
    // Counted before any name is made, because the first input of a shared caption already needs
    // its number: three inputs at "Port" become "Port 1", "Port 2" and "Port 3", a single one
    // stays "Port".
    for (const int caption : captionOf) {
        if (caption >= 0)
            ++sharing[caption];
    }
    QHash<int, int> numbered;
    QStringList names;
    for (int i = 0; i < controls.size(); ++i) {
        const int caption = captionOf[i];
        if (caption < 0) {
            // Keeps the list parallel to the controls; callers use the same index for both.
            names.append(QString());
            continue;
        }
        QString name = cleaned(controls[caption].text);
        if (sharing.value(caption) > 1)
            name += QStringLiteral(" %1").arg(++numbered[caption]);
        names.append(name);
    }
    return names;
}
