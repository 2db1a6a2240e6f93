// Times one search of one PC address with the default tool settings against the
// simulator, and compares it with the pace the settings ask for.

#include "core/net/Ipv4Address.h"
#include "core/os/ProcessUsage.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/SearchOperation.h"
#include "core/settings/ToolSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>

#include <cstdio>

namespace {

// Pause after the last poll of a cycle, on top of the poll pauses.
constexpr int LastPollExtraMs = 100;

// fputs adds no line end of its own, so one is appended here.
void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
}

} // namespace

// The exit status is 0 when the search returns 0, 1 for another result, and 2 when the bench
// refuses to start.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nq48-bench-search"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Times a default-settings search of one PC address. Runs only inside the "
                       "namespace lab: start it with bench/run-search-bench.sh."));
    parser.addHelpOption();
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("PC address to search from (default: "
                                                       "the lab's pc address)."),
                                        QStringLiteral("ADDRESS"));
    parser.addOption(hostOption);
    parser.process(app);

    // A search broadcasts: never on a real interface.
    if (qEnvironmentVariableIsEmpty("NQ48_NETNS_PC")) {
        std::fputs("nq48-bench-search: runs only inside the namespace lab; use "
                   "bench/run-search-bench.sh\n",
                   stderr);
        return 2;
    }
    // --host wins over the lab's variable. The text is kept beside the parsed address because the
    // report prints it as it was given.
    const QString hostText =
        parser.isSet(hostOption) ? parser.value(hostOption) : qEnvironmentVariable("NQ48_PC_ADDR");
    const auto parsedHost = Ipv4Address::parse(hostText);
    if (!parsedHost) {
        std::fprintf(stderr, "nq48-bench-search: '%s' is not an IPv4 address\n",
                     qPrintable(hostText));
        return 2;
    }

    ExchangeContext context;
    // A reference, so the counts and pauses read after the search are those of the context it ran
    // with.
    const ToolSettingValues &settings = context.settings;
    SearchOperation search{QByteArray()};

    // The CPU time is read outside the wall clock's span on both sides, so reading it adds nothing
    // to the wall time.
    const qint64 cpuBefore = ProcessUsage::cpuTimeMs();
    QElapsedTimer wall;
    wall.start();
    const int result = search.searchFrom(context, *parsedHost);
    const qint64 wallMs = wall.elapsed();
    const qint64 cpuMs = ProcessUsage::cpuTimeMs() - cpuBefore;
    context.DeviceCount = search.foundCount();

    const int cycles = settings.MaxSendCmdLoopCount;
    // There are pauses only between polls, hence one fewer than the polls. With 10 polls 50 ms
    // apart a cycle should take 9 * 50 + 100 = 550 ms, and 2 such cycles 1100 ms. The cast comes
    // first, so the product is computed in 64 bits.
    const qint64 cycleTargetMs =
        qint64(settings.MaxRecvLoopCount - 1) * settings.RecvDelay_msec + LastPollExtraMs;
    const qint64 targetMs = cycles * cycleTargetMs;
    // Positive when the search took longer than the settings ask for.
    const qint64 deviationMs = wallMs - targetMs;

    print(QStringLiteral("search of %1: %2 cycles, %3 polls, %4 ms between polls")
              .arg(hostText)
              .arg(cycles)
              .arg(settings.MaxRecvLoopCount)
              .arg(settings.RecvDelay_msec));
    print(QStringLiteral("result          %1, %2 device(s) found")
              .arg(result)
              .arg(context.DeviceCount));
    print(QStringLiteral("wall time       %1 ms (%2 ms per cycle)")
              .arg(wallMs)
              .arg(double(wallMs) / cycles, 0, 'f', 1));
    print(QStringLiteral("CPU time        %1 ms").arg(cpuMs));
    print(QStringLiteral("peak memory     %1 KiB").arg(ProcessUsage::peakMemoryKiB()));
    print(
        QStringLiteral("pacing target   %1 ms (%2 ms per cycle)").arg(targetMs).arg(cycleTargetMs));
    // A negative number brings its own minus, so only the plus is added by hand. Against a target
    // of 1100 ms, 1122 ms prints as +22 ms (+2.00 %), and 1089 ms as -11 ms (-1.00 %).
    print(QStringLiteral("deviation       %1%2 ms (%3%4 %)")
              .arg(deviationMs >= 0 ? QStringLiteral("+") : QString())
              .arg(deviationMs)
              .arg(deviationMs >= 0 ? QStringLiteral("+") : QString())
              .arg(100.0 * double(deviationMs) / double(targetMs), 0, 'f', 2));
    // Comes after the report, which still reads the device count from the context.
    context.ReleaseDeviceTable();
    return result == 0 ? 0 : 1;
}
