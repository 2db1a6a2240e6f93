// Starts the tool and a bare reference dialog alternately, each offscreen with a
// throwaway settings store and stopped by its first-paint hook, and prints the
// medians and ratios of the time to first paint and of the peak memory.

#include "gui/app/FirstPaintExit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The outcome of one start. A default-constructed Sample means a failed run, and Runner::run hands
// it back as it stands on its early exits, so the figures count only when ok is true.
struct Sample
{
    bool ok = false;
    double paintMs = 0;
    double maxRssMiB = 0;
    QString font;
};

// Flushed line by line so that the figures appear at once and in order even when stdout is a pipe
// or a file.
void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// run() subtracts this reading from the paint_ns a child reports, so both must come from the same
// clock. On Linux the steady clock counts from one origin for all processes, which makes a
// difference across two processes meaningful.
qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The tool broadcasts when asked to search; refuse to start it where a real
// interface could be reached.
bool onlyLoopback()
{
    // /proc/self/net follows the process's own namespace; /sys/class/net may not.
    QFile devices(QStringLiteral("/proc/self/net/dev"));
    if (!devices.open(QIODevice::ReadOnly))
        return false;
    // Interface lines look like "    lo: 1234 ...", and the name before the colon is trimmed to
    // "lo". The table's two heading lines hold no colon and drop out.
    QStringList interfaces;
    for (const QByteArray &line : devices.readAll().split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0)
            interfaces.append(QString::fromLatin1(line.left(colon).trimmed()));
    }
    // The list must match exactly: "lo" with any second interface is refused, and so is an empty
    // list.
    return interfaces == QStringList{QStringLiteral("lo")};
}

// Starts either program under identical conditions and turns its report into a Sample. All runs
// share one report path, one log and one folder tree, so they must follow one another and never
// overlap.
class Runner
{
public:
    // The runtime folder must exist already, since it can lie outside root; the other folders are
    // made here.
    Runner(const QString &root, const QString &runtime)
        : m_report(root + QStringLiteral("/first-paint")),
          m_log(root + QStringLiteral("/output.log"))
    {
        // Creates a folder under root, closes it to other users and returns its path, so that the
        // environment list below can create each folder as it names it.
        const auto dir = [&](const char *name) {
            const QString path = root + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(path);
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            return path;
        };
        // The same small environment for both programs: no display, no session bus,
        // every per-user folder in the throwaway tree.
        m_environment = {
            "PATH=/usr/bin:/bin",
            "LC_ALL=C.UTF-8",
            "QT_QPA_PLATFORM=offscreen",
            "HOME=" + dir("home").toLocal8Bit(),
            "XDG_CONFIG_HOME=" + dir("config").toLocal8Bit(),
            "XDG_CACHE_HOME=" + dir("cache").toLocal8Bit(),
            "XDG_DATA_HOME=" + dir("data").toLocal8Bit(),
            "XDG_RUNTIME_DIR=" + runtime.toLocal8Bit(),
            "TMPDIR=" + dir("tmp").toLocal8Bit(),
            QByteArray(FirstPaintExit::EnvironmentVariable) + '=' + m_report.toLocal8Bit(),
        };
    }

    Sample run(const QString &program, const QStringList &arguments) const
    {
        // Both programs report to the same path. Without this removal, a program that exits
        // normally but writes no report would be credited with the previous run's figures.
        QFile::remove(m_report);
        // execve wants arrays of writable char pointers. These lists own the bytes and argv and
        // envp only point into them, so the lists must stay alive and unchanged until the child
        // has called execve. Building everything before the clock starts also keeps this work out
        // of the measured time and out of the forked child.
        QByteArrayList argStore{program.toLocal8Bit()};
        for (const QString &argument : arguments)
            argStore.append(argument.toLocal8Bit());
        std::vector<char *> argv, envp;
        for (QByteArray &argument : argStore)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        QByteArrayList envStore = m_environment;
        for (QByteArray &variable : envStore)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        const QByteArray logPath = QFile::encodeName(m_log);
        Sample sample;
        // Read just before fork, so the time to first paint includes creating the process, loading
        // the program and its libraries, and start-up itself.
        const qint64 start = steadyNs();
        const pid_t pid = fork();
        if (pid < 0)
            return sample;
        if (pid == 0) {
            // The offscreen platform's warnings would bury the figures.
            const int log = ::open(logPath.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            // If the log cannot be opened, the child keeps the benchmark's own stdout and stderr
            // and the run goes on.
            if (log >= 0) {
                dup2(log, STDOUT_FILENO);
                dup2(log, STDERR_FILENO);
            }
            // execve does not search PATH, so program must be a path. It returns only on failure;
            // exit code 127 then makes the parent count the run as failed, and _exit skips the
            // exit handlers and stdio buffers copied from the parent.
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        // wait4 delivers the resource usage of this one child, whereas getrusage for children
        // would give the largest peak of all runs so far. A crash, a kill by signal or a non-zero
        // exit code all end as a failed sample.
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return sample;

        QFile report(m_report);
        if (!report.open(QIODevice::ReadOnly))
            return sample;
        // With start at 5000000000 and a line "paint_ns 5123400000", the difference of 123400000
        // ns becomes 123.4 ms. Lines with other beginnings are ignored.
        for (const QByteArray &line : report.readAll().split('\n')) {
            if (line.startsWith("paint_ns "))
                sample.paintMs = (line.mid(9).toLongLong() - start) / 1e6;
            else if (line.startsWith("font "))
                sample.font = QString::fromUtf8(line.mid(5));
        }
        sample.maxRssMiB = usage.ru_maxrss / 1024.0; // KiB on Linux
        // A missing paint_ns line leaves 0 and an unreadable number counts as 0 minus start, which
        // is negative, so both fail this test.
        sample.ok = sample.paintMs > 0;
        return sample;
    }

    // What the programs wrote to stdout and stderr, for a run that failed.
    QByteArray output() const
    {
        // Each run appends to the log, so this returns the text of all starts so far, not of the
        // last one alone.
        QFile log(m_log);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

private:
    QString m_report;
    QString m_log;
    // The complete environment as NAME=value entries. Nothing is inherited from the benchmark's
    // own, so a variable a program needs must be listed in the constructor.
    QByteArrayList m_environment;
};

// Takes a copy because it sorts. The list must not be empty, which main checks first. {3, 1, 2}
// gives 2, and {1, 2, 3, 10} gives the mean of the middle two, 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Bytes and modification time, to show that starts on a normal store write nothing.
QByteArray fingerprint(const QString &file)
{
    // The keyword struct is needed because the function stat hides the type of the same name.
    struct stat info
    {};
    if (stat(QFile::encodeName(file).constData(), &info) != 0)
        return {};
    QFile content(file);
    if (!content.open(QIODevice::ReadOnly))
        return {};
    // The time stands beside the contents so that rewriting the file with the same bytes shows up
    // too.
    return QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qint64(info.st_mtim.tv_nsec)) + '\n' + content.readAll();
}

} // namespace

// Exits with 2 when the network check refuses, and with 1 when a folder cannot be made or any
// start fails.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nq48-bench-startup"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Compares the start-up of the tool with a bare dialog. Runs only in a network "
        "namespace with loopback alone: start it with bench/run-startup-bench.sh."));
    parser.addHelpOption();
    const QCommandLineOption toolOption(QStringLiteral("tool"), QStringLiteral("The tool program."),
                                        QStringLiteral("PATH"));
    const QCommandLineOption referenceOption(QStringLiteral("reference"),
                                             QStringLiteral("The reference dialog program."),
                                             QStringLiteral("PATH"));
    const QCommandLineOption runsOption(QStringLiteral("runs"),
                                        QStringLiteral("Paired runs (default 21)."),
                                        QStringLiteral("N"), QStringLiteral("21"));
    const QCommandLineOption languageOption(
        QStringLiteral("lang"), QStringLiteral("The tool's language, ja or en (default ja)."),
        QStringLiteral("LANG"), QStringLiteral("ja"));
    parser.addOptions({toolOption, referenceOption, runsOption, languageOption});
    parser.process(app);

    if (!onlyLoopback()) {
        std::fputs("nq48-bench-startup: runs only in a network namespace with loopback alone; "
                   "use bench/run-startup-bench.sh\n",
                   stderr);
        return 2;
    }
    const QString here = QCoreApplication::applicationDirPath();
    const QString tool =
        QFileInfo(parser.isSet(toolOption) ? parser.value(toolOption)
                                           : here + QStringLiteral("/../src/gui/NQ48ConfigTool"))
            .absoluteFilePath();
    const QString reference =
        QFileInfo(parser.isSet(referenceOption) ? parser.value(referenceOption)
                                                : here + QStringLiteral("/nq48-startup-reference"))
            .absoluteFilePath();
    // Text that is no number reads as 0, so "abc", 0 and -3 all give one run.
    const int runs = std::max(1, parser.value(runsOption).toInt());
    // The benchmark's locale (C) alone would choose English.
    const QStringList toolArguments{QStringLiteral("--lang"), parser.value(languageOption)};

    // Removed with its contents when main returns. Both temporary folders must outlive the
    // runner's last start.
    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    // A desktop's runtime folder is a RAM disk (/run/user/UID), and the single-instance
    // lock that lives there syncs its file; on a disk that sync alone is a millisecond.
    const bool ramRuntime = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    QTemporaryDir runtime(ramRuntime ? QStringLiteral("/dev/shm/nq48-bench-runtime-XXXXXX")
                                     : root.path() + QStringLiteral("/runtime-XXXXXX"));
    if (!runtime.isValid())
        return 1;
    const Runner runner(root.path(), runtime.path());
    // Must be the file the tool writes under the XDG_CONFIG_HOME set by Runner; otherwise the
    // fingerprint is empty and the last check prints NO.
    const QString store = root.path() + QStringLiteral("/config/Pluvo Systems/NQ48ConfigTool.conf");

    // The first start writes the store's defaults; the measured ones find it normal.
    const Sample first = runner.run(tool, toolArguments);
    if (!first.ok) {
        std::fprintf(stderr, "nq48-bench-startup: %s did not report its first paint\n%s",
                     qPrintable(tool), runner.output().constData());
        return 1;
    }
    // The reference gets the font family the tool reported, so that both pay for loading the same
    // font. Its own first start, like the tool's, is not counted.
    const QStringList referenceArguments{first.font};
    if (!runner.run(reference, referenceArguments).ok) {
        std::fprintf(stderr, "nq48-bench-startup: %s did not report its first paint\n%s",
                     qPrintable(reference), runner.output().constData());
        return 1;
    }
    const QByteArray storeBefore = fingerprint(store);

    std::vector<double> toolPaint, toolRss, refPaint, refRss;
    int failures = 0;
    for (int i = 0; i < runs; ++i) {
        // Alternate which one goes first, so that neither always finds warm caches.
        for (int turn = 0; turn < 2; ++turn) {
            // In round 0 the tool goes first and the reference second, in round 1 the other way
            // round, so each round still starts both once.
            const bool toolTurn = (i + turn) % 2 == 0;
            const Sample sample = toolTurn ? runner.run(tool, toolArguments)
                                           : runner.run(reference, referenceArguments);
            // Only the failed sample is left out. Its partner stays, so the two programs' lists
            // can differ in length.
            if (!sample.ok) {
                ++failures;
                continue;
            }
            (toolTurn ? toolPaint : refPaint).push_back(sample.paintMs);
            (toolTurn ? toolRss : refRss).push_back(sample.maxRssMiB);
        }
    }
    // Paint and memory figures are added together, so this guards the memory medians against empty
    // lists as well.
    if (toolPaint.empty() || refPaint.empty())
        return 1;

    const double tp = median(toolPaint), tr = median(toolRss);
    const double rp = median(refPaint), rr = median(refRss);
    print(QStringLiteral("start-up, median of %1 paired runs (offscreen, first paint, then exit)")
              .arg(runs));
    print(QStringLiteral("                   first paint    peak memory"));
    print(QStringLiteral("NQ48ConfigTool %1 %2 ms    %3 MiB")
              .arg(parser.value(languageOption))
              .arg(tp, 8, 'f', 1)
              .arg(tr, 8, 'f', 1));
    print(
        QStringLiteral("reference dialog  %1 ms    %2 MiB").arg(rp, 8, 'f', 1).arg(rr, 8, 'f', 1));
    // Above 1 the tool is the slower or larger one: 180 ms against 120 ms prints 1.50. The paint
    // divisor is never 0, since a sample is ok only with a positive time.
    print(QStringLiteral("ratio             %1 x     %2 x")
              .arg(tp / rp, 8, 'f', 2)
              .arg(tr / rr, 8, 'f', 2));
    print(QStringLiteral("font family of both: %1").arg(first.font));
    print(QStringLiteral("runtime folder: %1")
              .arg(ramRuntime ? QStringLiteral("RAM disk, as on a desktop")
                              : QStringLiteral("beside the store (no /dev/shm here)")));
    // A missing store gives an empty fingerprint both times, which would compare as equal, hence
    // the second condition. The answer does not affect the exit code.
    print(QStringLiteral("settings store unchanged by the measured starts: %1")
              .arg(fingerprint(store) == storeBefore && !storeBefore.isEmpty()
                       ? QStringLiteral("yes")
                       : QStringLiteral("NO")));
    if (failures)
        print(QStringLiteral("runs without a first-paint report: %1").arg(failures));
    // A partial failure still prints the medians of the successful runs but is reported to the
    // calling script.
    return failures ? 1 : 0;
}
