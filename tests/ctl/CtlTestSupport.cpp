#include "CtlTestSupport.h"

#include "NetLab.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QUdpSocket>

namespace CtlTest {

QString program()
{
    return NetLab::builtProgram(QStringLiteral("src/ctl/nq48ctl"));
}

QString labMissing(bool routed)
{
    if (!NetLab::available() || (routed && !NetLab::routed()))
        return routed ? QStringLiteral("needs the routed lab of nq48-netns-run --lab --routed")
                      : QStringLiteral("needs the pc/device namespaces of nq48-netns-run --lab");
#ifdef Q_OS_WIN
    // nq48ctl keeps its settings in the user's registry and its journal in the user's
    // folders: only a throwaway Wine prefix's may be written.
    if (!qEnvironmentVariableIsSet("NQ48_THROWAWAY_WINE_PREFIX"))
        return QStringLiteral("writes the user's registry and data folder: runs only in the "
                              "throwaway Wine prefix of tests/wine/nq48-wine-run");
#endif
    return QString();
}

QProcessEnvironment withPassword(const QByteArray &password)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NQ48_SEARCH_PASSWORD"), QString::fromLatin1(password));
    return env;
}

CtlRun runCtl(const QStringList &arguments, const QProcessEnvironment &env, const QByteArray &input)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program(), arguments);
    process.write(input);
    process.closeWriteChannel();
    CtlRun run;
    if (!process.waitForFinished(60000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // A Windows console program ends its text lines with CR LF.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput())
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    run.err = QString::fromLocal8Bit(process.readAllStandardError())
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return run;
}

QByteArray searchAnswer(const QString &mac, const QByteArray &request)
{
    QUdpSocket socket;
    socket.bind(QHostAddress(NetLab::pcAddress().toUInt32()), 0);
    socket.writeDatagram(request, QHostAddress::Broadcast, 5003);
    while (socket.waitForReadyRead(1000)) {
        while (socket.hasPendingDatagrams()) {
            const QByteArray data = socket.receiveDatagram().data();
            if (data.mid(4, 6).toHex(':').toUpper() == mac.toLatin1())
                return data;
        }
    }
    return QByteArray();
}

} // namespace CtlTest
