#include "SingleInstance.h"

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

namespace {
constexpr int ConnectTimeoutMs = 1000;

QString userTag()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    return user.isEmpty() ? QStringLiteral("user") : user;
}
} // namespace

SingleInstance::SingleInstance(const QString &name, QObject *parent) : QObject(parent), m_name(name)
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFilePath(const QString &name)
{
    return QDir(QDir::tempPath()).filePath(name + QLatin1Char('-') + userTag() + u".lock");
}

QString SingleInstance::serverName(const QString &name)
{
    return name + QLatin1Char('-') + userTag();
}

bool SingleInstance::tryLock()
{
    m_lock = std::make_unique<QLockFile>(lockFilePath(m_name));
    // A lock left by a copy that died is taken over; age alone never makes it stale.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString server = serverName(m_name);
    QLocalServer::removeServer(server);
    if (m_server->listen(server))
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

bool SingleInstance::activateFirst(const QString &windowTitle)
{
    QLocalSocket socket;
    socket.connectToServer(serverName(m_name));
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
