#include "NativeWindow.h"

// No window system here offers a system menu to extend or window messages to read.

bool NativeWindow::extendSystemMenu(QWidget *, const QList<MenuEntry> &)
{
    return false;
}

void NativeWindow::enableSystemMenuEntry(QWidget *, int, bool) {}

NativeWindow::Message NativeWindow::readMessage(const QByteArray &, void *)
{
    return {};
}
