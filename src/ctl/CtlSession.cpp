/*
 * Turns the parsed command line into a finished search and a picked unit, and writes that unit's
 * settings back. Option checks fill the list of named units, stored settings and this run's
 * overrides go into the exchange context, and a search fills the context's device table, from
 * which one unit or a list is taken. The command line must be parsed first, and applySettings()
 * must come before a search, because the adapter choice reads ALL_HOST_SCAN from the context. A
 * search settles adapter, targets and password in that order, so a bad adapter or target ends the
 * run before a password is asked for. Failing steps print their own message, and callers only pass
 * the status on.
 */
#include "CtlSession.h"

#include "CtlOutput.h"
#include "ExchangeRunner.h"
#include "TraceLog.h"
#include "core/protocol/JsonSchema.h"

#include "core/os/ConsolePassword.h"
#include "core/os/RawFile.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/HostInterfaces.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/protocol/WriteConfigOperation.h"
#include "core/settings/ToolSettings.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

// The store keeps counts without an upper bound; for one run a thousand is plenty.
constexpr int OverrideLimit = 1000;

// The values a per-run override of this tool setting may take.
SettingRange overrideRange(const ToolSettingKey &key)
{
    // The setting's own minimum stays and only the upper end is cut: a setting valid from 1 to
    // 100000 gives 1 to 1000 here, one valid from 1 to 100 is left as it is.
    return {key.valid.minimum, std::min(key.valid.maximum, OverrideLimit)};
}

// Each text goes on from "search target '...'" in chooseTargets(), so it starts with a verb and
// has no full stop.
QString targetProblemText(SearchTargets::Problem::Kind kind)
{
    using Kind = SearchTargets::Problem::Kind;
    // There is no default label, so a compiler that checks enum switches can point out a new Kind
    // that has no text yet. The empty string after the switch is for values outside the enum.
    switch (kind) {
    case Kind::NotAnAddress:
        return QStringLiteral("is neither an IPv4 address nor a range such as 10.1.2.0/24 "
                              "(a range starts at its first address)");
    case Kind::RangeTooLarge:
        return QStringLiteral("is larger than a /%1").arg(SearchTargets::ShortestPrefix);
    case Kind::TooManyAddresses:
        return QStringLiteral("takes the targets past %1 addresses in all")
            .arg(SearchTargets::MostAddresses);
    case Kind::PcAddress:
        return QStringLiteral("is an address of this PC");
    case Kind::Multicast:
        return QStringLiteral("is a multicast address");
    case Kind::Broadcast:
        return QStringLiteral("is a broadcast address");
    case Kind::Reserved:
        return QStringLiteral("is not an address a unit can have (0.x, 127.x, 240.x and above)");
    }
    return QString();
}

// A targets file: a regular file, read whole up to a size no list of targets needs.
std::optional<QString> readTargetsFile(const QString &path, QString &error)
{
    // 1 << 20 is 1048576 bytes. One byte more than that is asked for, so a file of exactly 1048576
    // bytes passes, while a longer one shows up as 1048577 bytes without being read to its end.
    constexpr qint64 Limit = 1 << 20;
    RawFile file;
    std::optional<QByteArray> bytes;
    if (file.open(path))
        bytes = file.readUpTo(Limit + 1);
    if (!bytes) {
        error = file.errorText();
        return std::nullopt;
    }
    if (bytes->size() > Limit) {
        error = QStringLiteral("larger than %1 bytes").arg(Limit);
        return std::nullopt;
    }
    // Bytes that are not valid UTF-8 become replacement characters instead of an error, so it is
    // left to the parsing of the entries to refuse them.
    return QString::fromUtf8(*bytes);
}

// Codes without a case, RESULT_OK among them, come out as their number, so a new code still gives
// a usable message before it has words of its own.
QString resultName(int code)
{
    switch (code) {
    case RESULT_ERR_SOCKET:
        return QStringLiteral("creating a socket failed");
    case RESULT_ERR_SOCKOPT:
        return QStringLiteral("enabling broadcast failed");
    case RESULT_ERR_BIND:
        return QStringLiteral("binding to the PC address failed");
    case RESULT_ERR_SEND:
        return QStringLiteral("sending failed");
    case RESULT_ABORTED:
        return QStringLiteral("stopped");
    case RESULT_ERR_CONNECT:
        return QStringLiteral("the unit did not accept the connection");
    case RESULT_NO_REPLY:
        return QStringLiteral("no answer from the unit");
    case RESULT_NO_HOST:
        return QStringLiteral("the chosen network adapter has no address");
    case RESULT_FAILED:
        return QStringLiteral("failed");
    default:
        return QStringLiteral("result %1").arg(code);
    }
}

} // namespace

// The ranges in the help of --recv-delay and --target-rate come from the same values
// applySettings() checks against, so they follow a change there. The "1-64, default 8" and
// "default 1" of --parallel and --max-failures are written out by hand and must be kept in step
// with checkOptions() and the member defaults.
CtlSession::CtlSession(ExchangeContext &context)
    : m_context(context),
      m_macOption(QStringLiteral("mac"),
                  QStringLiteral("The unit to work on (search: look only for it)."),
                  QStringLiteral("MAC")),
      m_passwordFileOption(QStringLiteral("password-file"),
                           QStringLiteral("Read the search password from the first line of FILE."),
                           QStringLiteral("FILE")),
      m_sendCountOption(QStringLiteral("send-count"),
                        QStringLiteral("Send cycles for this run (MaxSendCmdLoopCount)."),
                        QStringLiteral("N")),
      m_recvCountOption(QStringLiteral("recv-count"),
                        QStringLiteral("Receive polls per cycle for this run (MaxRecvLoopCount)."),
                        QStringLiteral("N")),
      m_recvDelayOption(QStringLiteral("recv-delay"),
                        QStringLiteral("Pause between polls for this run (RecvDelay_msec, %1-%2).")
                            .arg(overrideRange(SettingKey::RecvDelay_msec).minimum)
                            .arg(overrideRange(SettingKey::RecvDelay_msec).maximum),
                        QStringLiteral("MS")),
      m_interfaceOption(QStringLiteral("interface"),
                        QStringLiteral("Use only this network adapter for this run."),
                        QStringLiteral("NAME")),
      m_allInterfacesOption(QStringLiteral("all-interfaces"),
                            QStringLiteral("Use every network adapter for this run.")),
      m_traceOption(QStringLiteral("trace"),
                    QStringLiteral("Print every datagram and stream write on standard error, "
                                   "passwords masked.")),
      m_jsonOption(QStringLiteral("json"),
                   QStringLiteral("search, journal, inventory check: print JSON (schema "
                                  "nq48ctl/1).")),
      m_targetOption(QStringLiteral("target"),
                     QStringLiteral("Also search this address or CIDR range (at most a /16) by "
                                    "unicast, for units behind a router (repeatable)."),
                     QStringLiteral("ADDR|CIDR")),
      m_targetsFileOption(QStringLiteral("targets-file"),
                          QStringLiteral("Also search the addresses and ranges listed in FILE "
                                         "(separated by blanks, commas or lines; # comments)."),
                          QStringLiteral("FILE")),
      m_targetRateOption(QStringLiteral("target-rate"),
                         QStringLiteral("Datagrams per second of the targets' sweep for this run "
                                        "(TargetRate, %1-%2).")
                             .arg(SettingKey::TargetRate.valid.minimum)
                             .arg(SettingKey::TargetRate.valid.maximum),
                         QStringLiteral("N")),
      m_allOption(QStringLiteral("all"),
                  QStringLiteral("firmware: work on every unit that answers the search.")),
      m_unitsOption(QStringLiteral("units"),
                    QStringLiteral("firmware: work on the units whose MACs FILE lists, one a "
                                   "line (# comments)."),
                    QStringLiteral("FILE")),
      m_parallelOption(QStringLiteral("parallel"),
                       QStringLiteral("Units at a time after the first, with several units "
                                      "(1-64, default 8)."),
                       QStringLiteral("N")),
      m_maxFailuresOption(QStringLiteral("max-failures"),
                          QStringLiteral("With several units: start no more once N have failed "
                                         "(default 1)."),
                          QStringLiteral("N")),
      m_dryRunOption(QStringLiteral("dry-run"),
                     QStringLiteral("With several units: print what would be done, send "
                                    "nothing but the search."))
{
    // A command line has no window to fill: every unit that answers is listed.
    m_searchOptions.maxDevices = SearchOptions::NoCap;
}

// A new option has to be listed here as well as constructed: the parser knows only the options it
// was given, and isSet() stays false for one it does not know.
QList<QCommandLineOption> CtlSession::options() const
{
    return {m_macOption,       m_passwordFileOption, m_sendCountOption,     m_recvCountOption,
            m_recvDelayOption, m_interfaceOption,    m_allInterfacesOption, m_traceOption,
            m_jsonOption,      m_targetOption,       m_targetsFileOption,   m_targetRateOption,
            m_allOption,       m_unitsOption,        m_parallelOption,      m_maxFailuresOption,
            m_dryRunOption};
}

void CtlSession::startTrace()
{
    if (m_parser.isSet(m_traceOption))
        TraceLog::install(m_context);
}

// Settles which units the run is about. Afterwards m_units holds the named units in their order,
// m_mac is set for exactly one unit named by --mac, and m_manyUnits tells whether the command must
// take the path for several.
bool CtlSession::checkOptions()
{
    m_units.clear();
    const auto addUnit = [this](const QString &text, const QString &where) {
        const auto mac = MacAddress::parse(text);
        if (!mac) {
            badArguments(QStringLiteral("%1 must look like 00:11:22:33:44:55").arg(where));
            return false;
        }
        // The search takes all zeros for no filter at all.
        if (const QString error = notUnitError(*mac); !error.isEmpty()) {
            // The error already quotes the address, which is enough for --mac; an entry from the
            // file gets its line in front, so that it can be found.
            badArguments(where == QLatin1String("--mac") ? error
                                                         : where + QStringLiteral(": ") + error);
            return false;
        }
        // A repeated unit is dropped without a message and keeps its first place, so no unit is
        // worked on twice in one run.
        if (std::find(m_units.begin(), m_units.end(), *mac) == m_units.end())
            m_units.push_back(*mac);
        return true;
    };
    const QStringList macs = m_parser.values(m_macOption);
    for (const QString &text : macs) {
        if (!addUnit(text, QStringLiteral("--mac")))
            return false;
    }
    if (m_parser.isSet(m_unitsOption)) {
        QString error;
        const QString path = m_parser.value(m_unitsOption);
        // The units file goes through the reader of the targets file, so the same size limit holds
        // for it.
        const auto listed = readTargetsFile(path, error);
        if (!listed) {
            badArguments(QStringLiteral("cannot read the units file %1: %2").arg(path, error));
            return false;
        }
        int number = 0;
        for (QString line : listed->split(QLatin1Char('\n'))) {
            ++number;
            // The comment goes first and the blanks after it, so "00:11:22:33:44:55  # hall"
            // leaves just the address. Trimming also takes the carriage return of a file with CRLF
            // line ends.
            if (const qsizetype comment = line.indexOf(QLatin1Char('#')); comment >= 0)
                line.truncate(comment);
            if (line.trimmed().isEmpty())
                continue;
            if (!addUnit(line.trimmed(), QStringLiteral("line %1 of %2").arg(number).arg(path)))
                return false;
        }
        // Without this check a file of comments alone would start a command on several units with
        // none to work on.
        if (m_units.empty()) {
            badArguments(QStringLiteral("the units file %1 lists no unit").arg(path));
            return false;
        }
    }
    m_all = m_parser.isSet(m_allOption);
    if (m_all && !m_units.empty()) {
        badArguments(QStringLiteral("--all and --mac or --units exclude each other"));
        return false;
    }
    m_manyUnits = m_parser.isSet(m_unitsOption) || m_units.size() > 1;
    // Duplicates are gone by now, so the same address given twice with --mac still counts as one
    // unit and sets m_mac. A units file makes it a run on several units even when it lists only
    // one, and m_mac stays empty then.
    m_mac = !m_manyUnits && m_units.size() == 1 ? std::optional(m_units.front()) : std::nullopt;
    // Both numbers share one parse and one message. The options are held by pointer, so the loop
    // can tell by address which one it has and pick the upper limit: 64 for --parallel, 65536 for
    // --max-failures. An option that was not given leaves the member's present value alone.
    for (const auto &[option, value, least] :
         {std::tuple{&m_parallelOption, &m_parallel, 1},
          std::tuple{&m_maxFailuresOption, &m_maxFailures, 1}}) {
        if (!m_parser.isSet(*option))
            continue;
        bool ok = false;
        const int number = m_parser.value(*option).toInt(&ok, 10);
        const int most = option == &m_parallelOption ? 64 : 65536;
        if (!ok || number < least || number > most) {
            badArguments(QStringLiteral("--%1 must be a number from %2 to %3")
                             .arg(option->names().first())
                             .arg(least)
                             .arg(most));
            return false;
        }
        *value = number;
    }
    if (m_parser.isSet(m_interfaceOption) && m_parser.isSet(m_allInterfacesOption)) {
        badArguments(QStringLiteral("--interface and --all-interfaces exclude each other"));
        return false;
    }
    return true;
}

// The store is loaded first and the overrides go on top; the other way round, loading would undo
// them. They change only the context and the search options, so the next run starts from the
// stored values again.
bool CtlSession::applySettings()
{
    ToolSettingValues &values = m_context.settings;
    loadToolSettings(values);
    values.maskSetting = SettingKey::MaskSetting.read() > 0;

    // Ties an option to the value it replaces and to the setting that gives its range. The value
    // is a reference into the context's settings, so assigning to it takes effect there at once.
    struct Override
    {
        const QCommandLineOption &option;
        int &value;
        const ToolSettingKey &key;
    };
    const Override overrides[] = {
        {m_sendCountOption, values.MaxSendCmdLoopCount, SettingKey::MaxSendCmdLoopCount},
        {m_recvCountOption, values.MaxRecvLoopCount, SettingKey::MaxRecvLoopCount},
        {m_recvDelayOption, values.RecvDelay_msec, SettingKey::RecvDelay_msec},
    };
    for (const Override &entry : overrides) {
        if (!m_parser.isSet(entry.option))
            continue;
        const SettingRange range = overrideRange(entry.key);
        bool ok = false;
        // toInt() clears ok for empty text, trailing letters and numbers that do not fit an int,
        // so these are refused together with values out of range.
        const int value = m_parser.value(entry.option).toInt(&ok, 10);
        if (!ok || !range.contains(value)) {
            badArguments(QStringLiteral("--%1 must be a number from %2 to %3")
                             .arg(entry.option.names().first())
                             .arg(range.minimum)
                             .arg(range.maximum));
            return false;
        }
        entry.value = value;
    }
    m_searchOptions.targetRate = SettingKey::TargetRate.readValid();
    if (m_parser.isSet(m_targetRateOption)) {
        // The rate may use the whole range of its setting; the cap of OverrideLimit on the three
        // overrides above does not apply to it.
        const SettingRange range = SettingKey::TargetRate.valid;
        bool ok = false;
        const int rate = m_parser.value(m_targetRateOption).toInt(&ok, 10);
        if (!ok || !range.contains(rate)) {
            badArguments(QStringLiteral("--target-rate must be a number from %1 to %2")
                             .arg(range.minimum)
                             .arg(range.maximum));
            return false;
        }
        m_searchOptions.targetRate = rate;
    }
    // --interface has to clear ALL_HOST_SCAN, because chooseInterface() returns early while it is
    // set and would never look at the name. With neither option the stored choice stands.
    if (m_parser.isSet(m_allInterfacesOption))
        values.ALL_HOST_SCAN = 1;
    else if (m_parser.isSet(m_interfaceOption))
        values.ALL_HOST_SCAN = 0;
    return true;
}

bool CtlSession::chooseInterface()
{
    // Cleared before anything is decided, so an address from an earlier call cannot stay behind
    // when every adapter is used or the named one is not found.
    m_context.SelectedHostIp = Ipv4Address();
    if (m_context.settings.ALL_HOST_SCAN != 0)
        return true;
    // An adapter named on the command line wins over the stored one. An empty name is possible in
    // both cases and ends in the first message below.
    const QString name = m_parser.isSet(m_interfaceOption)
                             ? m_parser.value(m_interfaceOption).trimmed()
                             : SettingKey::HOST_ADAPTERNAME.readText().trimmed();
    const Ipv4Address address = chosenAdapterAddress(m_context.hostInterfaces(), name);
    if (address == Ipv4Address()) {
        printError(name.isEmpty()
                       ? QStringLiteral("no network adapter is chosen in the tool settings")
                       : QStringLiteral("network adapter '%1' is not available or has no address")
                             .arg(name));
        return false;
    }
    m_context.SelectedHostIp = address;
    return true;
}

// Takes the password from the first source present: the file, then the environment, then a prompt.
// The status is preset for the refusals below and is not reset on success, so it means something
// only when nullopt comes back.
std::optional<QByteArray> CtlSession::searchPassword(int &status)
{
    status = ExitBadArguments;
    QByteArray password;
    if (m_parser.isSet(m_passwordFileOption)) {
        const QString path = m_parser.value(m_passwordFileOption);
        QString error;
        const auto line = readSecretLine(path, error);
        if (!line) {
            badArguments(QStringLiteral("cannot read the password file %1: %2").arg(path, error));
            return std::nullopt;
        }
        password = *line;
    } else if (qEnvironmentVariableIsSet("NQ48_SEARCH_PASSWORD")) {
        // A variable that is set but empty still counts as given: the password is empty then and
        // no prompt appears.
        password = qgetenv("NQ48_SEARCH_PASSWORD");
    } else {
        // A prompt that yields nothing gives an empty password, not an error. That alone would
        // look the same as Ctrl+C, which is why the abort flag is asked afterwards.
        password =
            ConsolePassword::read(QStringLiteral("Search password: ")).value_or(QByteArray());
        // Ctrl+C at the prompt ends the input early: nothing is sent then.
        if (m_context.AbortFlag.load() != 0) {
            status = failed(RESULT_ABORTED, QStringLiteral("search password"));
            return std::nullopt;
        }
    }
    if (password.size() > SearchOperation::PasswordLength) {
        badArguments(QStringLiteral("the search password has more than %1 characters")
                         .arg(SearchOperation::PasswordLength));
        return std::nullopt;
    }
    for (char c : password) {
        // Where char is signed, bytes from 0x80 up are negative and fail the first comparison;
        // where it is unsigned, they fail the second. A space (0x20) is allowed, a tab (0x09) is
        // not.
        if (c < 0x20 || c > 0x7E) {
            badArguments(QStringLiteral("the search password must be printable ASCII"));
            return std::nullopt;
        }
    }
    return password;
}

// Without m_mac an all-zero address is passed, which the search takes for no filter. The report
// and the password are kept whatever the result, so both belong to the last search that was run,
// even a failed one.
int CtlSession::runSearch(const QByteArray &password, bool oneDevice)
{
    // A unit named by --mac is searched for alone.
    SearchOperation search(password, m_mac || oneDevice, m_mac.value_or(MacAddress()),
                           m_searchOptions);
    ExchangeRunner runner;
    const int result = runner.run(m_context, search);
    m_lastReport = search.report();
    m_lastPassword = password;
    return result;
}

// Targets from the options replace the stored list; the two are not merged. The search options get
// the new targets only at the end, so a false return leaves the earlier ones in place.
bool CtlSession::chooseTargets()
{
    const bool given = targetsGiven();
    QString text;
    if (given) {
        // Entries may be separated by lines, so repeated --target values and the file's text can
        // be joined into one text and parsed in one go.
        text = m_parser.values(m_targetOption).join(QLatin1Char('\n'));
        if (m_parser.isSet(m_targetsFileOption)) {
            QString error;
            const auto listed = readTargetsFile(m_parser.value(m_targetsFileOption), error);
            if (!listed) {
                badArguments(QStringLiteral("cannot read the targets file %1: %2")
                                 .arg(m_parser.value(m_targetsFileOption), error));
                return false;
            }
            text += QLatin1Char('\n') + *listed;
        }
    } else {
        text = SettingKey::SearchTargets.readText();
    }
    QList<SearchTargets::Problem> problems;
    SearchTargets targets = SearchTargets::parse(text, &problems);
    HostAddrTable hosts;
    GetHostAddrTable(m_context.hostInterfaces(), hosts);
    // The PC's addresses come from the adapters present now. This step adds to the same problem
    // list as the parsing, so one run reports the bad entries of both.
    targets.dropPcAddresses(hosts, &problems);
    for (const SearchTargets::Problem &problem : problems) {
        printError(QStringLiteral("search target '%1' %2%3")
                       .arg(problem.entry, targetProblemText(problem.kind),
                            given ? QString() : QStringLiteral(" (tool settings; not searched)")));
    }
    // A slip on the command line stops the run; the stored list's bad entries are only
    // passed over, as the window does.
    if (given && !problems.isEmpty())
        return false;
    m_searchOptions.targets = std::move(targets);
    return true;
}

// nullopt means that no search was run. A returned code can still be a failure, and it has had no
// message yet: searchStatus() makes the message and the exit status from it.
std::optional<int> CtlSession::search(bool oneDevice, int &status)
{
    if (!chooseInterface()) {
        status = exitStatus(RESULT_NO_HOST);
        return std::nullopt;
    }
    if (!chooseTargets()) {
        status = ExitBadArguments;
        return std::nullopt;
    }
    const auto password = searchPassword(status);
    if (!password)
        return std::nullopt;
    return runSearch(*password, oneDevice);
}

// Has to be asked right after the search, because it reads the abort flag as well as the result: a
// code of RESULT_OK with the flag set still ends as RESULT_ABORTED.
int CtlSession::searchStatus(int result)
{
    if (result != RESULT_OK)
        return failed(result, QStringLiteral("search"));
    // A stopped search ends without error in the tool; a script still learns of it.
    if (m_context.AbortFlag.load() != 0)
        return failed(RESULT_ABORTED, QStringLiteral("search"));
    return 0;
}

// The pointer leads into the context's device table and is no copy, so a further search on the
// same context can change what it points to. Callers that need the entry longer copy it.
DeviceEntry *CtlSession::findDevice(int &status)
{
    const auto result = search(false, status);
    if (!result)
        return nullptr;
    status = searchStatus(*result);
    if (status != 0)
        return nullptr;
    if (m_context.DeviceCount == 0) {
        printError(m_mac
                       ? QStringLiteral("unit %1 did not answer the search").arg(m_mac->toString())
                       : QStringLiteral("no unit answered the search"));
        status = exitStatus(RESULT_NO_REPLY);
        return nullptr;
    }
    // The command never picks a unit by itself: with three answers it prints "3 units answered;
    // choose one with --mac" and ends with status 2.
    if (m_context.DeviceCount > 1) {
        status = badArguments(
            QStringLiteral("%1 units answered; choose one with --mac").arg(m_context.DeviceCount));
        return nullptr;
    }
    return &m_context.DeviceTable[0];
}

// Both lists of the result have the same length and belong together by index. The entries are
// copies, so they outlast a later search. The cleared m_mac is not restored, so mac() is empty
// from here on.
std::optional<CtlSession::Units> CtlSession::findDevices(int &status)
{
    m_mac.reset(); // every unit answers this search; the names are picked after it
    const auto result = search(false, status);
    if (!result)
        return std::nullopt;
    status = searchStatus(*result);
    if (status != 0)
        return std::nullopt;
    Units units;
    if (m_all) {
        for (int i = 0; i < m_context.DeviceCount; ++i) {
            units.macs.push_back(m_context.DeviceTable[std::size_t(i)].macAddress);
            units.entries.emplace_back(m_context.DeviceTable[std::size_t(i)]);
        }
        if (units.macs.empty()) {
            printError(QStringLiteral("no unit answered the search"));
            status = exitStatus(RESULT_NO_REPLY);
            return std::nullopt;
        }
        return units;
    }
    // A named unit that did not answer is no failure here; it keeps its place with an empty entry.
    // For A, B and C with B silent, macs is A, B, C and entries is A, nullopt, C.
    for (const MacAddress &mac : m_units) {
        units.macs.push_back(mac);
        std::optional<DeviceEntry> found;
        // The loop ends at the first match, so if the table holds an address twice, its first row
        // is used.
        for (int i = 0; i < m_context.DeviceCount && !found; ++i) {
            if (m_context.DeviceTable[std::size_t(i)].macAddress == mac)
                found = m_context.DeviceTable[std::size_t(i)];
        }
        units.entries.push_back(found);
    }
    return units;
}

// Has to come after checkOptions(), which would clear the list again. The units are taken as they
// are, without the address check and the dropping of duplicates done there, so the caller brings
// distinct unit addresses. Even a single unit counts as several here, as with a units file.
void CtlSession::setUnits(std::vector<MacAddress> units)
{
    m_units = std::move(units);
    m_all = false;
    m_manyUnits = true;
    m_mac.reset();
}

// The entry is replaced only after RESULT_OK; with another code the assignment is skipped, so a
// caller must not take the entry for the unit's confirmed state.
int CtlSession::writeConfig(DeviceEntry &entry)
{
    // The broadcast switch is read again before every write, as the tool does.
    m_context.settings.USE_BC_CFG = SettingKey::USE_BC_CFG.read() != 0 ? 1 : 0;
    WriteConfigOperation write(entry);
    ExchangeRunner runner;
    const int result = runner.run(m_context, write);
    // A confirmed write brings the unit's block as now in force.
    if (result == RESULT_OK)
        entry = write.unit();
    return result;
}

// Only fills the record; nothing is written until it is passed to journal(). In between the caller
// can add to the fields not set here.
Journal::Record CtlSession::journalRecord(const QString &operation, const DeviceEntry &entry,
                                          int result)
{
    Journal::Record record;
    record.operation = operation;
    record.mac = entry.macAddress;
    record.pcAddress = entry.hostIpAddress;
    record.result = result;
    return record;
}

void CtlSession::journal(const Journal::Record &record)
{
    const QString error = Journal(m_context.journalFile).append(record);
    if (!error.isEmpty())
        printError(QStringLiteral("warning: the journal could not be written: %1").arg(error));
}

// On POSIX systems a status keeps only its low eight bits, so -1 would reach a script as 255;
// negative codes become 1 instead.
int CtlSession::exitStatus(int resultCode)
{
    if (resultCode < 0)
        return ExitFailed;
    return resultCode;
}

QString CtlSession::resultText(int resultCode)
{
    return resultName(resultCode);
}

int CtlSession::badArguments(const QString &message)
{
    printError(message);
    return ExitBadArguments;
}

// Prints and returns in one step, so callers can end with it: RESULT_NO_REPLY with "search" prints
// "nq48ctl: search: no answer from the unit" and gives that code back as the status.
int CtlSession::failed(int resultCode, const QString &what)
{
    printError(QStringLiteral("%1: %2").arg(what, resultName(resultCode)));
    return exitStatus(resultCode);
}

// Goes through CtlOutput and not straight to stdout, so that a failed write is remembered for
// finish().
void CtlSession::printLine(const QString &line)
{
    CtlOutput::line(line.toLocal8Bit());
}

void CtlSession::printError(const QString &line)
{
    // Messages go to standard error, so they do not mix with JSON on standard output. fputs()
    // takes no format, so a percent sign in a file name is printed as it stands.
    std::fputs(qPrintable(QStringLiteral("nq48ctl: ") + line + QLatin1Char('\n')), stderr);
}

void CtlSession::printUnit(const DeviceInfoBlock &block)
{
    CtlOutput::line(JsonSchema::text(JsonSchema::unit(block)));
}

std::optional<QByteArray> CtlSession::readSecretLine(const QString &path, QString &error)
{
    // A named pipe or a device would hold the read, or never end it.
    RawFile file;
    // The flag is handed over before open(), so it is in place for opening and reading alike and a
    // stop request can reach a file that stalls.
    file.setStopFlag(&m_context.AbortFlag);
    std::optional<QByteArray> bytes;
    if (file.open(path))
        bytes = file.readUpTo(ConsolePassword::MaxLineLength);
    if (!bytes) {
        error = file.errorText();
        return std::nullopt;
    }
    QByteArray line = *bytes;
    // The line is cut at the newline before the carriage returns go: "abc\r\nxyz" becomes "abc\r",
    // then "abc". Without a newline the bytes read are the line, and an empty file gives an empty
    // secret, not an error. Blanks stay, since they can be part of a password.
    if (const qsizetype end = line.indexOf('\n'); end >= 0)
        line.truncate(end);
    while (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QString CtlSession::notUnitError(const MacAddress &mac)
{
    return mac.isUnitAddress()
               ? QString()
               : QStringLiteral("%1 is not a unit's MAC address").arg(mac.toString());
}

// Each call makes a new block, so values tried on one do not show up in the next.
DeviceInfoBlock CtlSession::trialBlock()
{
    return DeviceInfoBlock(QByteArray(DeviceInfoBlock::Size, '\0'));
}
