#pragma once

#include "widgets/builder/DialogBuilder.h"

#include <QMessageBox>
#include <QWidget>

#include <initializer_list>

class DeviceInfoBlock;
class QKeyEvent;
struct DeviceEntry;

// What the three settings pages share: a child page built from its dialog template,
// the page title that every validation message names, the extended mode, the way a
// refused field is reported, and the operations their owner (DevicePages) runs on each.
// Enter and Escape pressed inside a page end there: the page neither closes nor hides,
// and the keys do not reach the window around it.
class DevicePage : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DevicePage)

public:
    QString title() const { return m_strTitle; }
    // The widget of a control id of the page's template (null for an unknown id).
    QWidget *controlWidget(int id) const { return m_controls.widget(id); }

    // Off when a page is built. While on, the extended controls show and their fields are
    // stored; switching it on again shows them again.
    void setExtendedMode(bool on);
    bool extendedMode() const { return m_bExtendedMode; }

    virtual void EnableControls(bool enable) = 0;
    // Nothing for a block that is not valid.
    virtual void LoadFromBlock(const DeviceEntry &entry) = 0;
    // Stores into the entry's block in place, after normalizeTexts(); false when a field is
    // refused, in which case the fields stored before it stay in the block.
    virtual bool StoreToBlock(DeviceEntry &entry, bool reportErrors) = 0;
    // The text fields the page shows, with the bytes outside printable ASCII as spaces: the
    // block as a store of the unchanged page leaves those fields.
    virtual void normalizeTexts(DeviceInfoBlock &block) const;

protected:
    DevicePage(const DialogTemplate &dialogTemplate, int titleStringId, QWidget *parent);

    virtual void ShowExtendedControls(bool on) = 0;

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

private:
    bool m_bExtendedMode = false;
};
