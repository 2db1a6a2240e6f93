#pragma once

#include "core/net/Ipv4Address.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>

// The "pc"/"device" namespace pair that nq48-netns-run --lab made for this test. The
// test itself runs in "pc"; programs that play devices run in "device".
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

    // `ip ARGS` in the pc namespace (the test's own) or in the device namespace. Under Wine
    // these and startInDevice() run the Linux programs through tests/wine/nq48-hostrun.
    static bool pcIp(const QStringList &args);
    static bool deviceIp(const QStringList &args);

    // Starts PROGRAM inside the device namespace (`ip netns exec` execs it, so the
    // process is the program itself and is killed when the returned object goes). Under
    // Wine a program of this build stands for its Linux build (the Linux nq48-sim).
    static std::unique_ptr<QProcess> startInDevice(const QString &program, const QStringList &args);

    // A program built by this project, by its path under the build folder.
    static QString builtProgram(const QString &relativePath);

    static Ipv4Address toAddress(const QString &dotted);
    static QString toText(Ipv4Address address);
};
