#include "DevicePage.h"

#include "core/protocol/DeviceInfoBlock.h"
#include "widgets/controls/IpAddressControl.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/res/StringTable.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

DevicePage::DevicePage(const DialogTemplate &dialogTemplate, int titleStringId, QWidget *parent)
    : QWidget(parent), m_strTitle(StringTable::load(titleStringId))
{
    m_controls.build(this, dialogTemplate);
}

void DevicePage::setExtendedMode(bool on)
{
    // Set before the call, so an override that asks extendedMode() already gets the new value.
    m_bExtendedMode = on;
    ShowExtendedControls(on);
}

void DevicePage::normalizeTexts(DeviceInfoBlock &) const {}

bool DevicePage::isControlEnabled(int id) const
{
    const QWidget *widget = m_controls.widget(id);
    // Asking relative to the page leaves out a disabled page or window, but a disabled container
    // between page and control still counts.
    return widget && widget->isEnabledTo(this);
}

void DevicePage::enableControls(std::initializer_list<int> ids, bool enable)
{
    for (const int id : ids) {
        if (QWidget *widget = m_controls.widget(id))
            widget->setEnabled(enable);
    }
}

void DevicePage::showControls(std::initializer_list<int> ids, bool show)
{
    for (const int id : ids) {
        if (QWidget *widget = m_controls.widget(id))
            widget->setVisible(show);
    }
}

bool DevicePage::isChecked(int id) const
{
    const auto *button = control<QAbstractButton>(id);
    return button && button->isChecked();
}

void DevicePage::setChecked(int id, bool checked)
{
    if (auto *button = control<QAbstractButton>(id))
        button->setChecked(checked);
}

QString DevicePage::text(int id) const
{
    const auto *edit = control<QLineEdit>(id);
    return edit ? edit->text() : QString();
}

void DevicePage::setText(int id, const QString &text)
{
    if (auto *edit = control<QLineEdit>(id))
        edit->setText(text);
}

bool DevicePage::refuse(bool reportErrors, const QString &message, QMessageBox::Icon icon,
                        int focusId)
{
    if (!reportErrors)
        return false;
    // The pages' messages are marked in the context "DevicePage".
    const QString text = QCoreApplication::translate("DevicePage", message.toUtf8().constData());
    MessageBoxService::appBox(StringTable::formatPattern(text, {m_strTitle}), icon, QMessageBox::Ok,
                              QMessageBox::NoButton, this);
    QWidget *widget = m_controls.widget(focusId);
    if (auto *address = qobject_cast<IpAddressControl *>(widget)) {
        address->focusField(0);
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    } else if (widget) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

// One byte comes out for each UTF-16 unit: "Aé" becomes "A?", and a character stored as a
// surrogate pair becomes two question marks.
QByteArray DevicePage::fieldBytes(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(c.unicode() >= 0x20 && c.unicode() <= 0x7E ? char(c.unicode()) : '?');
    return bytes;
}

void DevicePage::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Accepting the event keeps Qt from passing it on to the parent widget.
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
