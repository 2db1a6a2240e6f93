#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <array>

class QObject;
struct DeviceEntry;

// Parameters handed to the worker thread of one device operation. Written before
// the worker starts; the worker writes only foundCount.
struct ProcessRequest
{
    QObject *hWnd = nullptr; // receives the posted progress, pin state and end events
    std::array<char, 8> password{' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    std::array<quint8, 6> macAddress{};
    int oneDevice = 0;
    int broadcast = 0;
    int foundCount = 0;
    DeviceEntry *device = nullptr;
    const quint8 *firmwareData = nullptr; // held by the dialog that runs the worker
    qint32 firmwareSize = 0;

    // The search password in its 8-byte wire form: left-justified, space-padded, cut.
    void setPassword(const QByteArray &text)
    {
        password.fill(' ');
        for (int i = 0; i < 8 && i < text.size(); ++i)
            password[static_cast<std::size_t>(i)] = text.at(i);
    }
};
