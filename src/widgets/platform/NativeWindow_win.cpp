/*
 * Extends a window's system menu and sorts its messages through the Win32 API. The entry id ties
 * the functions together: extendSystemMenu() registers it, enableSystemMenuEntry() finds the entry
 * by it, and choosing the entry arrives in readMessage() as a system command carrying it.
 */
#include "NativeWindow.h"

#include <QWidget>

#include <string>

#include <windows.h>

namespace {
HMENU systemMenuOf(QWidget *window)
{
    // FALSE returns the window's own copy of the menu, which may be changed; TRUE would reset it
    // to the default and drop the added entries. winId() creates the native window if there is
    // none yet.
    return GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE);
}
} // namespace

bool NativeWindow::extendSystemMenu(QWidget *window, const QList<MenuEntry> &entries)
{
    HMENU menu = systemMenuOf(window);
    if (!menu)
        return false;
    // Counting up keeps the entries in list order above the system's own items.
    UINT position = 0;
    for (const MenuEntry &entry : entries) {
        if (entry.id == 0) {
            InsertMenuW(menu, position++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        } else {
            const std::wstring text = entry.text.toStdWString();
            InsertMenuW(menu, position++, MF_BYPOSITION | MF_STRING, UINT_PTR(entry.id),
                        text.c_str());
        }
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    return true;
}

void NativeWindow::enableSystemMenuEntry(QWidget *window, int id, bool enable)
{
    if (HMENU menu = systemMenuOf(window))
        EnableMenuItem(menu, UINT(id), MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

NativeWindow::Message NativeWindow::readMessage(const QByteArray &eventType, void *message)
{
    Message result;
    if (eventType != "windows_generic_MSG" || !message)
        return result;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message == WM_SYSCOMMAND) {
        result.kind = Message::Kind::SystemCommand;
        result.command = quint32(msg->wParam & 0xFFFF);
    } else if (msg->message >= 0x8000 && msg->message <= 0xBFFF) {
        result.kind = Message::Kind::Private;
        result.number = msg->message;
    }
    result.wParam = quintptr(msg->wParam);
    return result;
}
