/*
 * Collects the bytes of one TCP connection and reports them once, when the peer closes, an error
 * occurs, the line goes quiet or the cap is reached. These events lead to finish(), where m_done
 * lets only the first count. The object then deletes itself, and the socket with it as its child.
 */
#include "SimFirmwareStream.h"

#include <QTcpSocket>

namespace {
// Far above any NQ48 image; a runaway sender must not exhaust memory.
constexpr qint64 MaxStreamBytes = 16 * 1024 * 1024;
} // namespace

SimFirmwareStream::SimFirmwareStream(QTcpSocket *socket, int idleTimeoutMs, QObject *parent)
    : QObject(parent), m_socket(socket)
{
    m_socket->setParent(this);
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleTimeoutMs);
    connect(&m_idle, &QTimer::timeout, this, [this] { finish(true); });
    connect(m_socket, &QTcpSocket::readyRead, this, &SimFirmwareStream::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        // Takes what is still buffered before finish() aborts the socket and drops it.
        readAvailable();
        finish(false);
    });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        readAvailable();
        finish(false);
    });
    m_idle.start();
    // Bytes may have arrived before readyRead was connected.
    readAvailable();
}

void SimFirmwareStream::readAvailable()
{
    if (m_done)
        return;
    const QByteArray chunk = m_socket->readAll();
    if (chunk.isEmpty())
        return;
    // Each chunk restarts the timer, so it limits silence, not the whole transfer.
    m_idle.start();
    const qint64 room = MaxStreamBytes - m_result.bytes.size();
    if (chunk.size() > room) {
        m_result.bytes.append(chunk.left(room));
        m_result.overflow = true;
        finish(false);
        return;
    }
    m_result.bytes.append(chunk);
}

void SimFirmwareStream::finish(bool timedOut)
{
    if (m_done)
        return;
    // Set before abort(), whose disconnected signal leads back into this method.
    m_done = true;
    m_idle.stop();
    m_result.timedOut = timedOut;
    const QByteArray &bytes = m_result.bytes;
    if (bytes.size() >= 4) {
        const auto byte = [&bytes](int i) {
            return static_cast<quint32>(static_cast<quint8>(bytes.at(i)));
        };
        m_result.declaredLength = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
        m_result.imageBytes = bytes.size() - 4;
    }
    m_socket->abort();
    emit finished(m_result);
    deleteLater();
}
