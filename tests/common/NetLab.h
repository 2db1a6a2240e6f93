#pragma once

#include "core/net/Ipv4Address.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// The "pc"/"device" namespace pair that nq48-netns-run --lab made for this test, or with
// --lab --routed the pc, router and device namespaces. The test itself runs in "pc";
// programs that play devices run in "device".
class NetLab
{
public:
    // False outside nq48-netns-run --lab; tests then QSKIP.
    static bool available();

    static QString pcNamespace();
    static QString deviceNamespace();
    static QString pcInterface();     // veth-pc
    static QString deviceInterface(); // veth-dev
    static QString pcAddressText();   // 10.48.0.1
    static QString deviceAddressText();
    static Ipv4Address pcAddress();
    static Ipv4Address deviceAddress();

    // The routed lab (nq48-netns-run --lab --routed): the device side is a subnet of its
    // own behind a router namespace.
    static bool routed();
    static QString routerNamespace();
    static QString routedSubnetText();        // 10.49.0.0/24
    static QString routerPcAddressText();     // 10.48.0.254
    static QString routerDeviceAddressText(); // 10.49.0.254

    // `ip ARGS` in the pc namespace (the test's own) or in the device namespace. Under Wine
    // these and startInDevice() run the Linux programs through tests/wine/nq48-hostrun.
    static bool pcIp(const QStringList &args);
    static bool deviceIp(const QStringList &args);
    static bool routerIp(const QStringList &args);

    // Makes the device namespace own the count addresses from first without putting
    // them on an interface: local routes ("AnyIP") that cover exactly that range, so
    // that the addresses around it (the PC's, a router's) stay where they are. The
    // namespace answers ARP for them and one socket on all addresses receives for them.
    static bool ownDeviceAddresses(Ipv4Address first, int count);
    // The fewest prefixes ("10.50.0.2/31", ...) that cover exactly that range.
    static QStringList coveringPrefixes(Ipv4Address first, int count);

    // Drops the given fraction (0 to 1, in steps of 1/10000) of the UDP datagrams to or
    // from port 5003 that the namespace receives, sends or forwards, each drawn at
    // random; 0 takes the rule away. Needs nft (Debian's nftables). False with a
    // message in error when the rule cannot be set.
    static bool dropUdp5003(const QString &netns, double fraction, QString *error = nullptr);

    // Starts PROGRAM inside the device namespace (`ip netns exec` execs it, so the
    // process is the program itself and is killed when the returned object goes). Under
    // Wine a program of this build stands for its Linux build (the Linux nq48-sim).
    static std::unique_ptr<QProcess> startInDevice(const QString &program, const QStringList &args);

    // A program built by this project, by its path under the build folder.
    static QString builtProgram(const QString &relativePath);

    static Ipv4Address toAddress(const QString &dotted);
    static QString toText(Ipv4Address address);
};
