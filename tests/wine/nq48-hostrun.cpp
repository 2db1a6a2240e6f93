// nq48-hostrun PROGRAM [ARGS...]: runs a Linux command line for a Windows test under Wine and
// behaves like it: its output on standard output and error, its exit status as the own one,
// QProcess::terminate() as SIGTERM and kill() as SIGKILL. nq48-host-bridge (found through
// NQ48_HOST_BRIDGE, "127.0.0.1:PORT" on the test's own loopback) runs the command.
#include "HostConsole.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtEndian>

#include <cstdio>

namespace {
constexpr int NoBridge = 127;

int fail(const QString &text)
{
    std::fprintf(stderr, "nq48-hostrun: %s\n", qPrintable(text));
    return NoBridge;
}

void relay(FILE *stream, const QByteArray &data)
{
    std::fwrite(data.constData(), 1, size_t(data.size()), stream);
    std::fflush(stream);
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList command = QCoreApplication::arguments().mid(1);
    if (command.isEmpty()) {
        std::fputs("usage: nq48-hostrun PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    const QString bridge = qEnvironmentVariable("NQ48_HOST_BRIDGE");
    const int colon = bridge.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return fail(
            QStringLiteral("NQ48_HOST_BRIDGE is not set (run under tests/wine/nq48-wine-run)"));
    HostConsole::useBinaryOutput();

    QTcpSocket socket;
    socket.connectToHost(bridge.left(colon), quint16(bridge.mid(colon + 1).toUInt()));
    if (!socket.waitForConnected(5000))
        return fail(QStringLiteral("no bridge at %1: %2").arg(bridge, socket.errorString()));
    QJsonObject request{{QStringLiteral("argv"), QJsonArray::fromStringList(command)}};
    socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    HostConsole::onCloseRequest([&socket] { socket.write("TERM\n"); });

    int status = -1;
    QByteArray pending;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&] {
        pending += socket.readAll();
        while (pending.size() >= 5) {
            const quint32 length = qFromBigEndian<quint32>(pending.constData() + 1);
            if (quint32(pending.size() - 5) < length)
                break;
            const char kind = pending.at(0);
            const QByteArray data = pending.mid(5, qsizetype(length));
            pending.remove(0, qsizetype(5 + length));
            if (kind == 'O')
                relay(stdout, data);
            else if (kind == 'E')
                relay(stderr, data);
            else if (kind == 'X')
                status = data.toInt();
        }
    });
    QObject::connect(&socket, &QTcpSocket::disconnected, &app, [&] {
        // A command ended by a signal reports it as 128 + the signal, as a shell does.
        QCoreApplication::exit(status < 0 ? 128 - status : status);
    });
    if (socket.state() != QAbstractSocket::ConnectedState)
        return fail(QStringLiteral("the bridge closed the connection"));
    return app.exec();
}
