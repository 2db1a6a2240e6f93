#pragma once

#include <QEvent>
#include <QtGlobal>

// The messages of the tool's windows: custom events with the tool's window message
// numbers and their two parameters. The progress dialog posts its operation's reports
// to itself with them, from the worker thread.
inline constexpr QEvent::Type WM_PROCESS_END = static_cast<QEvent::Type>(0x805A);
inline constexpr QEvent::Type WM_FIRMWARE_PROGRESS = static_cast<QEvent::Type>(0x805B);
inline constexpr QEvent::Type WM_PIN_STATE = static_cast<QEvent::Type>(0x805C);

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
