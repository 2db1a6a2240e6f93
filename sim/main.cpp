/*
 * Turns the command line into a set of simulated units and runs them in one SimServer until the
 * event loop ends. The order of the steps matters: the units are added first, then the log and the
 * state file are set up, then the server starts, and READY is printed last. A fault in the command
 * line ends the program with status 2, a log that cannot be opened or a failed start with status
 * 1. A problem with the state file only gives a warning.
 */
#include "SimServer.h"

#include "core/os/TerminationSignals.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// A raw string, so its line breaks and columns appear in the --help text as they stand here. The
// keys it lists are read by SimDeviceSpec::parse(), so a change to one needs a change to the
// other.
const char *const Description = R"(Plays one or more NQ48 units on UDP port 5003 and TCP port 5005.
Run it only inside a network namespace of its own (tests/netns/nq48-netns-run --lab).

SPEC is a comma-separated list of key=value:
  mac=00:11:22:33:44:55   MAC address (required)
  ip=10.48.0.2            the unit's address; must already be on an interface or in a
                          local route (ip route add local 10.50.0.0/22 dev lo) (required)
  fw=1.23                 firmware version (default 1.23)
  type=2                  device type (default 2; other than 2/3 plays a wrong type)
  password=XXXXXXXX       search password, up to 8 characters (default 8 blanks)
  count=N                 N units (1-65536, default 1): the MACs and addresses count up
                          from mac= and ip=, every other key is the same for all of them
Fault switches:
  bconly      answer only requests sent to a broadcast address
  silent      never answer (and refuse firmware connections)
  nofirmware  answer, but refuse firmware connections (an update that fails)
  nowrite     answer searches, but never a configuration write (a write that fails)
  forget=F    confirm a write as sent, but keep field F (an nq48ctl set name) as it was
  late=MS     answer MS milliseconds late
  cycle=K     answer only the K-th request of each kind (1-based)
  short       answers one byte short (186-byte blocks, 9-byte REOK)
  blockip=A   the block reports address A, not ip= (a unit set to an address outside
              the segment, or to one that another unit has); it still answers on ip=
  extra=N     N extra bytes after each answer
  prefix=N    N junk bytes before each answer's tag
  seti-mac=MAC / reok-mac=MAC   answer SETS / REST with another MAC
  junk        also send junk datagrams before each answer
  oversize    also send the answer padded to 2100 bytes before it
  pins=MS     send a pin state report every MS ms to the PC that last reached the unit
  pins-len=N  length of the pin state report datagram (default 8)

Prints READY once the sockets are bound. With --log every datagram and stream
received is logged as one JSON line. With --state the blocks in force are kept in
FILE, so a written configuration survives a restart.)";

// Does not return, and callers count on that: main() uses *spec right after the test that calls
// this. std::exit() does not destroy main()'s local objects, so nothing may depend on their
// destructors when a start fails.
void fail(const QString &message, int status)
{
    std::fprintf(stderr, "nq48-sim: %s\n", qPrintable(message));
    std::exit(status);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nq48-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(Description));
    parser.addHelpOption();
    const QCommandLineOption logOption(QStringLiteral("log"),
                                       QStringLiteral("Log received datagrams to FILE."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
                                         QStringLiteral("Keep the units' blocks in FILE."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption deviceOption(
        QStringLiteral("device"),
        QStringLiteral("One unit to play, or count=N of them (repeatable)."),
        QStringLiteral("SPEC"));
    parser.addOptions({logOption, stateOption, deviceOption});
    // parse() reports errors instead of ending the program itself as process() would, which lets
    // fail() give them its own prefix and status. It does not act on --help either, so that is
    // handled below. A command line with an unknown option fails here even if it also holds
    // --help.
    if (!parser.parse(app.arguments()))
        fail(parser.errorText(), 2);
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    // The program takes options only, so a SPEC given without --device stops it instead of being
    // ignored.
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()),
             2);

    // Declared after app and therefore destroyed before it.
    SimServer server;
    const QStringList specs = parser.values(deviceOption);
    if (specs.isEmpty())
        fail(QStringLiteral("at least one --device SPEC is needed (see --help)"), 2);
    // Every SPEC is parsed before the log is opened or the server started, so a mistake in the
    // last one still ends the program before either happens.
    for (const QString &text : specs) {
        QString error;
        const auto spec = SimDeviceSpec::parse(text, &error);
        if (!spec)
            fail(QStringLiteral("--device: %1").arg(error), 2);
        // One SPEC becomes count separate units, numbered from 0: count=3 adds unit(0), unit(1)
        // and unit(2).
        for (int k = 0; k < spec->count; ++k)
            server.addDevice(spec->unit(k));
    }

    QString error;
    // Called without --log as well, with an empty path in that case.
    if (!server.openLog(parser.value(logOption), &error))
        fail(QStringLiteral("cannot open log %1: %2").arg(parser.value(logOption), error), 1);
    if (parser.isSet(stateOption)) {
        QString warning;
        // Comes after the units are added and before start(), so the stored blocks are set up
        // before the server runs. The warning has a variable of its own because it must not end
        // the program.
        server.useStateFile(parser.value(stateOption), &warning);
        if (!warning.isEmpty())
            std::fprintf(stderr, "nq48-sim: %s\n", qPrintable(warning));
    }
    if (!server.start(&error))
        fail(error, 1);

    // The handler only ends the event loop, so app.exec() returns and main() leaves normally,
    // destroying the server. It is installed before READY, so a script may send its signal as soon
    // as it has read that line.
    TerminationSignals::install(nullptr, &app, [] { QCoreApplication::quit(); });
    std::fputs("READY\n", stdout);
    // Standard output to a pipe is usually buffered in full, so without the flush a script waiting
    // for READY could wait forever.
    std::fflush(stdout);
    return app.exec();
}
