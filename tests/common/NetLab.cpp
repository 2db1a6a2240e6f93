/*
 * Gives tests the lab's names and addresses from environment variables and runs programs in its
 * two namespaces. Short `ip` commands run to their end and report success as a bool, while
 * startInDevice() hands back a running process that the caller owns. Both go through
 * setHostCommand(), which alone knows about the Wine bridge.
 */
#include "NetLab.h"

#include <QDir>
#include <QHostAddress>

namespace {
QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// A Windows test under Wine cannot run Linux programs itself: nq48-hostrun has the host
// bridge of tests/wine/nq48-wine-run run them in the test's namespace.
void setHostCommand(QProcess &process, const QString &program, const QStringList &args)
{
    if (qEnvironmentVariableIsSet("NQ48_HOST_BRIDGE")) {
        // The bridge program takes the real program as its first argument, then that program's own
        // arguments.
        process.setProgram(NetLab::builtProgram(QStringLiteral("tests/wine/nq48-hostrun")));
        process.setArguments(QStringList{program} + args);
    } else {
        process.setProgram(program);
        process.setArguments(args);
    }
}

bool runIp(const QStringList &args)
{
    QProcess process;
    // Forwarding lets the messages of `ip` appear in the test's own output.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    setHostCommand(process, QStringLiteral("ip"), args);
    process.start();
    // A program that cannot start also ends here with false, since waitForFinished() then fails.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

} // namespace

bool NetLab::available()
{
    return !env("NQ48_NETNS_PC").isEmpty() && !env("NQ48_NETNS_DEV").isEmpty();
}

QString NetLab::pcNamespace()
{
    return env("NQ48_NETNS_PC");
}

QString NetLab::deviceNamespace()
{
    return env("NQ48_NETNS_DEV");
}

QString NetLab::pcInterface()
{
    return env("NQ48_PC_IF");
}

QString NetLab::deviceInterface()
{
    return env("NQ48_DEV_IF");
}

QString NetLab::pcAddressText()
{
    return env("NQ48_PC_ADDR");
}

QString NetLab::deviceAddressText()
{
    return env("NQ48_DEV_ADDR");
}

Ipv4Address NetLab::pcAddress()
{
    return toAddress(pcAddressText());
}

Ipv4Address NetLab::deviceAddress()
{
    return toAddress(deviceAddressText());
}

bool NetLab::pcIp(const QStringList &args)
{
    return runIp(args);
}

bool NetLab::deviceIp(const QStringList &args)
{
    // For example, {"addr", "show"} becomes `ip -n NAMESPACE addr show`.
    return runIp(QStringList{QStringLiteral("-n"), deviceNamespace()} + args);
}

std::unique_ptr<QProcess> NetLab::startInDevice(const QString &program, const QStringList &args)
{
    auto process = std::unique_ptr<QProcess>(new QProcess);
    setHostCommand(
        *process, QStringLiteral("ip"),
        QStringList{QStringLiteral("netns"), QStringLiteral("exec"), deviceNamespace(), program} +
            args);
    process->start();
    // The result is not passed on: after a failed start the caller gets a process whose state is
    // NotRunning.
    process->waitForStarted(5000);
    return process;
}

QString NetLab::builtProgram(const QString &relativePath)
{
    return QDir(env("NQ48_BINARY_DIR")).filePath(relativePath);
}

Ipv4Address NetLab::toAddress(const QString &dotted)
{
    // Text that does not parse gives a default-constructed address, not an error.
    return Ipv4Address::parse(dotted).value_or(Ipv4Address());
}

QString NetLab::toText(Ipv4Address address)
{
    return address.toString();
}
