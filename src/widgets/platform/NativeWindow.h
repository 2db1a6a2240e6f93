#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QWidget;

// The few window-system services a dialog reaches past Qt for: the window's system
// menu and the window messages sent to it. Where the platform has neither, the calls
// report so and the caller offers its own way.
namespace NativeWindow {

struct MenuEntry
{
    int id = 0; // 0: a separator
    QString text;
};

// Puts the entries at the top of the window's system menu and two separators at its
// end. False where the platform has no system menu.
bool extendSystemMenu(QWidget *window, const QList<MenuEntry> &entries);
// Enables or greys an entry added above; nothing where there is no system menu.
void enableSystemMenuEntry(QWidget *window, int id, bool enable);

struct Message
{
    enum class Kind { Other, SystemCommand, Private };
    Kind kind = Kind::Other;
    quint32 number = 0;  // the message number (Private)
    quint32 command = 0; // low 16 bits of the command id (SystemCommand)
    quintptr wParam = 0;
};

// Reads a message that QWidget::nativeEvent() hands over; Kind::Other for anything that
// is not a system command or a private message (WM_APP range and above 0x8000).
Message readMessage(const QByteArray &eventType, void *message);

} // namespace NativeWindow
