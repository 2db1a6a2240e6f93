#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// One firmware image stream on TCP port 5005: a 4-byte big-endian length and the
// image. Collects it until the sender closes (or goes quiet) and reports whether
// the length matched what arrived.
class SimFirmwareStream : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        QByteArray bytes;           // everything received, length included
        qint64 declaredLength = -1; // -1: fewer than 4 bytes arrived
        qint64 imageBytes = 0;
        bool overflow = false; // more than the simulator keeps; the rest was dropped
        bool timedOut = false;
        bool complete() const { return !overflow && declaredLength == imageBytes; }
    };

    explicit SimFirmwareStream(QTcpSocket *socket, int idleTimeoutMs, QObject *parent = nullptr);

signals:
    void finished(const SimFirmwareStream::Result &result);

private:
    void readAvailable();
    void finish(bool timedOut);

    QTcpSocket *m_socket;
    QTimer m_idle;
    Result m_result;
    bool m_done = false;
};
