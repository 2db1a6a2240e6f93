#include "SingleInstance.h"

#include "core/os/PrivateFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

namespace {
constexpr int ConnectTimeoutMs = 1000;
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{}

SingleInstance::~SingleInstance() = default;

// In a folder of the user's own: in the shared temporary folder another user could
// take the names first.
QString SingleInstance::lockFilePath(const QString &name)
{
    const QString folder = PrivateFolder::path();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name + u".lock");
}

QString SingleInstance::serverName(const QString &name)
{
    return PrivateFolder::localServerName(name);
}

bool SingleInstance::tryLock()
{
    const QString lockPath = lockFilePath(m_name);
    if (lockPath.isEmpty()) {
        // Better a second copy than no copy at all.
        qWarning("SingleInstance: no private folder; several copies may run");
        return true;
    }
    // Only this user should be able to place files here; one that someone else
    // placed is no lock of ours.
    if (QFileInfo::exists(lockPath) && !PrivateFolder::ownedByCurrentUser(lockPath))
        QFile::remove(lockPath);
    m_lock = std::make_unique<QLockFile>(lockPath);
    // A lock left by a copy that died is taken over; age alone never makes it stale.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString server = serverName(m_name);
    if (server.isEmpty())
        return true;
    QLocalServer::removeServer(server);
    if (m_server->listen(server))
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

bool SingleInstance::activateFirst(const QString &windowTitle)
{
    // The window title goes only to a socket of this user's own.
    const QString server = serverName(m_name);
    if (server.isEmpty() ||
        (QFileInfo(server).isAbsolute() && !PrivateFolder::ownedByCurrentUser(server)))
        return false;
    QLocalSocket socket;
    socket.connectToServer(server);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return false;
    socket.write(windowTitle.toUtf8());
    socket.flush();
    const bool written = socket.waitForBytesWritten(ConnectTimeoutMs) || socket.bytesToWrite() == 0;
    socket.disconnectFromServer();
    // A pipe write still pending would be dropped with the socket.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(ConnectTimeoutMs);
    return written;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [socket] {
            // A caption is short; anything longer is not a request of ours.
            if (socket->bytesAvailable() > 4096) {
                socket->abort();
                return;
            }
        });
        connect(socket, &QLocalSocket::disconnected, this,
                [socket] { raiseWindow(QString::fromUtf8(socket->readAll())); });
        if (socket->state() == QLocalSocket::UnconnectedState) {
            raiseWindow(QString::fromUtf8(socket->readAll()));
            socket->deleteLater();
        }
    }
}

void SingleInstance::raiseWindow(const QString &windowTitle)
{
    if (windowTitle.isEmpty())
        return;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == windowTitle) {
            widget->showNormal();
            widget->raise();
            widget->activateWindow();
            return;
        }
    }
}
