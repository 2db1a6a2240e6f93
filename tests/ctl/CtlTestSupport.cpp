#include "CtlTestSupport.h"

#include "NetLab.h"
#include "TestSupport.h"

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

namespace {

CtlRun runOnce(const QStringList &arguments, const QProcessEnvironment &env,
               const QByteArray &input, bool &crashed)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program(), arguments);
    process.write(input);
    process.closeWriteChannel();
    CtlRun run;
    crashed = false;
    if (!process.waitForFinished(60000))
        return run;
    crashed = process.exitStatus() != QProcess::NormalExit;
    if (crashed)
        qWarning("nq48ctl %s ended abnormally, exit code 0x%x", qPrintable(arguments.join(u' ')),
                 uint(process.exitCode()));
    run.status = crashed ? -1 : process.exitCode();
    // A Windows console program ends its text lines with CR LF.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput())
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    run.err = QString::fromLocal8Bit(process.readAllStandardError())
                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return run;
}

} // namespace

CtlRun runCtl(const QStringList &arguments, const QProcessEnvironment &env, const QByteArray &input)
{
    bool crashed = false;
    CtlRun run = runOnce(arguments, env, input, crashed);
    // Under a loaded Wine a console program now and then ends abnormally in its exit,
    // whatever it did (not seen on Linux, where the sanitizer suite runs the same
    // code); it gets one more run, and the warning above stays in the log.
    if (crashed && TestSupport::underWine())
        run = runOnce(arguments, env, input, crashed);
    return run;
}

QByteArray searchAnswer(const QString &mac, const QByteArray &request)
{
    QUdpSocket socket;
    // Port 0 lets the system choose a free port.
    socket.bind(QHostAddress(NetLab::pcAddress().toUInt32()), 0);
    socket.writeDatagram(request, QHostAddress::Broadcast, 5003);
    // The second starts anew after each batch, so answers from other devices prolong the wait.
    while (socket.waitForReadyRead(1000)) {
        while (socket.hasPendingDatagrams()) {
            const QByteArray data = socket.receiveDatagram().data();
            // Bytes 4 to 9 hold the MAC, and the comparison needs mac in upper case with colons.
            if (data.mid(4, 6).toHex(':').toUpper() == mac.toLatin1())
                return data;
        }
    }
    return QByteArray();
}

} // namespace CtlTest
