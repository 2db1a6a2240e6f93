#pragma once

#include "widgets/builder/DialogBuilder.h"

#include <QMessageBox>
#include <QWidget>

#include <initializer_list>

class QKeyEvent;

// What the three settings pages share: a child page built from its dialog template,
// the page title that every validation message names, and the way a refused field is
// reported. Enter and Escape pressed inside a page end there: the page neither closes
// nor hides, and the keys do not reach the window around it.
class DevicePage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DevicePage)

public:
    QString title() const { return m_strTitle; }
    // The widget of a control id of the page's template (null for an unknown id).
    QWidget *controlWidget(int id) const { return m_controls.widget(id); }

protected:
    DevicePage(const DialogTemplate &dialogTemplate, int titleStringId, QWidget *parent);

    template <class T> T *control(int id) const { return m_controls.control<T>(id); }
    QFont dialogFont() const { return m_controls.dialogFont(); }

    // The control's own enabled state, whether or not the page or window around it is
    // enabled or shown: that state decides which fields a page stores.
    bool isControlEnabled(int id) const;
    void enableControls(std::initializer_list<int> ids, bool enable);
    void showControls(std::initializer_list<int> ids, bool show);
    bool isChecked(int id) const;
    void setChecked(int id, bool checked);
    QString text(int id) const;
    void setText(int id, const QString &text);

    // A refused field: with reportErrors the application's message box shows the message
    // (the page title in place of %s), then the field gets the focus with its whole text
    // selected. Without it nothing shows and the focus stays. Returns false for the caller
    // to pass on.
    bool refuse(bool reportErrors, const QString &message, QMessageBox::Icon icon, int focusId);

    // A page's text as the single bytes of a text field: printable ASCII passes, any other
    // character becomes '?'.
    static QByteArray fieldBytes(const QString &text);

    void keyPressEvent(QKeyEvent *event) override;

    DialogBuilder m_controls;
    QString m_strTitle;
};
