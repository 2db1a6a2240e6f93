#pragma once

#include <QEvent>
#include <QtGlobal>

// A message that a worker posts to a window: one of the WM_ event types with its two
// parameters, as the window message would carry them.
class WindowMessage final : public QEvent
{
public:
    WindowMessage(QEvent::Type type, quint32 wParam, qint64 lParam)
        : QEvent(type), m_wParam(wParam), m_lParam(lParam)
    {}

    quint32 wParam() const { return m_wParam; }
    qint64 lParam() const { return m_lParam; }

private:
    quint32 m_wParam;
    qint64 m_lParam;
};
