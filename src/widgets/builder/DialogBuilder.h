#pragma once

#include "widgets/res/DialogTemplate.h"

#include <QFont>
#include <QHash>
#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class QLabel;

// Builds a DialogTemplate into Qt widgets and finds them again by id.
//
//     m_controls.build(this, kSearchPasswordTemplate);   // in the dialog's constructor
//     m_controls.control<QCheckBox>(IDC_SHOW_CHARACTERS)->setChecked(true);
//
// Each control becomes a direct child of the dialog named "ctl<id>" (e.g. "ctl1022"),
// so tests find it with DialogBuilder::find<T>(dialog, id). Controls are created in
// template order, which makes that the tab order. Group boxes and frames are only
// drawn: they sit below the other controls and let the mouse through.
//
// Radio buttons behave as the platform's auto radio buttons: a run of radio buttons in
// template order is one group (ControlStyle::GroupStart starts another); a click checks
// the clicked one and clears the others, while setChecked() touches only its button.
//
// Kinds map to widgets as listed with ControlKind. Combo boxes take the height of one
// line (the template's height is that of the dropped list).
class DialogBuilder final
{
    Q_DISABLE_COPY_MOVE(DialogBuilder)

public:
    DialogBuilder() = default;
    ~DialogBuilder() = default;

    // Font, caption, window kind and size of the dialog, then its controls.
    void build(QWidget *dialog, const DialogTemplate &dialogTemplate);

    // Null for an id the template does not hold (or a control already destroyed).
    QWidget *widget(int id) const;
    template <class T> T *control(int id) const { return qobject_cast<T *>(widget(id)); }
    QList<int> ids() const { return m_controls.keys(); }

    QFont dialogFont() const { return m_font; }
    // Pixels for 4 horizontal and 8 vertical dialog units.
    QSize baseUnits() const { return m_baseUnits; }
    QRect toPixels(const QRect &dialogUnits) const;

    static QSize baseUnitsFor(const QFont &font);
    static QRect toPixels(const QRect &dialogUnits, const QSize &baseUnits);
    static QString objectNameFor(int id);
    template <class T> static T *find(const QWidget *dialog, int id)
    {
        return dialog->findChild<T *>(objectNameFor(id), Qt::FindDirectChildrenOnly);
    }
    // Shows the platform's standard icon of a message box kind in an icon control.
    static void setStandardIcon(QLabel *label, QMessageBox::Icon icon);

private:
    QWidget *createControl(QWidget *dialog, const ControlTemplate &control);

    QHash<int, QPointer<QWidget>> m_controls;
    QFont m_font;
    QSize m_baseUnits{1, 1};
};
