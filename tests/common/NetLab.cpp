/*
 * Describes the network lab from environment variables and changes it by running ip, and nft
 * through ip, as child processes. No state is kept here: each getter reads its variable anew, and
 * the changes live in the namespaces. The commands go through setHostCommand(), which decides
 * whether a program is run directly or handed to the host bridge.
 */
#include "NetLab.h"

#include <QDir>
#include <QHostAddress>

namespace {
// An unset variable and an empty one both read as an empty string, which is what available() and
// routed() test for.
QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

// A Windows test under Wine cannot run Linux programs itself: nq48-hostrun has the host
// bridge of tests/wine/nq48-wine-run run them in the test's namespace.
void setHostCommand(QProcess &process, const QString &program, const QStringList &args)
{
    // Being set is enough, even to an empty value. The real program then becomes the first
    // argument: "ip route" is run as "nq48-hostrun ip route".
    if (qEnvironmentVariableIsSet("NQ48_HOST_BRIDGE")) {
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
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    setHostCommand(process, QStringLiteral("ip"), args);
    process.start();
    // The order matters: the exit code means something only after a normal exit, and that only
    // once the process has ended. A program that cannot start also makes waitForFinished() return
    // false.
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// `ip ARGS` with its standard error kept for the caller's message.
bool runIpWithError(const QStringList &args, QString *error)
{
    QProcess process;
    setHostCommand(process, QStringLiteral("ip"), args);
    process.start();
    const bool finished = process.waitForFinished(10000);
    const bool ok =
        finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // On success the caller's string is left as it was.
    if (!ok && error) {
        *error = finished ? QString::fromLocal8Bit(process.readAllStandardError()).trimmed()
                          : QStringLiteral("ip %1 did not end").arg(args.join(QLatin1Char(' ')));
        // A command can fail without printing anything; the caller still gets a text to show.
        if (error->isEmpty())
            *error = QStringLiteral("ip %1 failed").arg(args.join(QLatin1Char(' ')));
    }
    return ok;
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

bool NetLab::routed()
{
    return available() && !env("NQ48_NETNS_ROUTER").isEmpty();
}

QString NetLab::routerNamespace()
{
    return env("NQ48_NETNS_ROUTER");
}

QString NetLab::routedSubnetText()
{
    return env("NQ48_ROUTED_SUBNET");
}

QString NetLab::routerPcAddressText()
{
    return env("NQ48_ROUTER_PC_ADDR");
}

QString NetLab::routerDeviceAddressText()
{
    return env("NQ48_ROUTER_DEV_ADDR");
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
    // ip takes its options ahead of the object, so -n and the namespace precede the caller's
    // arguments.
    return runIp(QStringList{QStringLiteral("-n"), deviceNamespace()} + args);
}

bool NetLab::routerIp(const QStringList &args)
{
    return runIp(QStringList{QStringLiteral("-n"), routerNamespace()} + args);
}

QStringList NetLab::coveringPrefixes(Ipv4Address first, int count)
{
    QStringList prefixes;
    quint64 next = first.toUInt32();
    const quint64 end = next + static_cast<quint64>(qMax(count, 0));
    while (next < end) {
        // The largest block that starts here on its own boundary and stays in the range.
        int bits = 0;
        while (bits < 32 && (next & ((quint64(1) << (bits + 1)) - 1)) == 0 &&
               next + (quint64(1) << (bits + 1)) <= end)
            ++bits;
        prefixes << QStringLiteral("%1/%2")
                        .arg(Ipv4Address(static_cast<quint32>(next)).toString())
                        .arg(32 - bits);
        next += quint64(1) << bits;
    }
    return prefixes;
}

bool NetLab::ownDeviceAddresses(Ipv4Address first, int count)
{
    for (const QString &prefix : coveringPrefixes(first, count)) {
        // "replace" also succeeds when the route is already there, so a range can be claimed
        // again. A failure stops the loop, and the routes set before it stay.
        if (!deviceIp({QStringLiteral("route"), QStringLiteral("replace"), QStringLiteral("local"),
                       prefix, QStringLiteral("dev"), QStringLiteral("lo")}))
            return false;
    }
    return true;
}

bool NetLab::dropUdp5003(const QString &netns, double fraction, QString *error)
{
    // 0.25 becomes 2500, and the rule drops when a number drawn from 0 to 9999 is below it.
    // Fractions outside 0 to 1 are clamped; one under 0.00005 rounds to 0 and only removes the
    // table.
    const int share = qBound(0, qRound(fraction * 10000), 10000);
    // Deleting a missing table is an error, so it is added first. Each call thus starts from no
    // table, and rates do not pile up.
    QString script = QStringLiteral("add table inet nq48_loss; delete table inet nq48_loss;");
    if (share > 0) {
        // goto, not jump: a datagram from 5003 to 5003 is drawn once, not twice.
        script += QStringLiteral(
                      "add table inet nq48_loss;"
                      "add chain inet nq48_loss lose;"
                      "add rule inet nq48_loss lose numgen random mod 10000 < %1 counter drop;")
                      .arg(share);
        // The lose chain has to exist before a rule can go to it. A datagram that is not drawn
        // there ends at the base chain's accept policy.
        for (const char *hook : {"input", "output", "forward"}) {
            script += QStringLiteral("add chain inet nq48_loss %1 { type filter hook %1 "
                                     "priority 0; policy accept; };"
                                     "add rule inet nq48_loss %1 udp dport 5003 goto lose;"
                                     "add rule inet nq48_loss %1 udp sport 5003 goto lose;")
                          .arg(QLatin1String(hook));
        }
    }
    // The script is one argument and no shell is involved, so its braces and semicolons reach nft
    // unchanged.
    return runIpWithError(
        {QStringLiteral("netns"), QStringLiteral("exec"), netns, QStringLiteral("nft"), script},
        error);
}

std::unique_ptr<QProcess> NetLab::startInDevice(const QString &program, const QStringList &args)
{
    auto process = std::unique_ptr<QProcess>(new QProcess);
    setHostCommand(
        *process, QStringLiteral("ip"),
        QStringList{QStringLiteral("netns"), QStringLiteral("exec"), deviceNamespace(), program} +
            args);
    process->start();
    // The process is returned whether or not it started within five seconds; the caller can tell
    // from its state.
    process->waitForStarted(5000);
    return process;
}

QString NetLab::builtProgram(const QString &relativePath)
{
    return QDir(env("NQ48_BINARY_DIR")).filePath(relativePath);
}

Ipv4Address NetLab::toAddress(const QString &dotted)
{
    // Text that does not parse gives a default Ipv4Address, so pcAddress() and deviceAddress()
    // report no error when their variable is unset.
    return Ipv4Address::parse(dotted).value_or(Ipv4Address());
}

QString NetLab::toText(Ipv4Address address)
{
    return address.toString();
}
