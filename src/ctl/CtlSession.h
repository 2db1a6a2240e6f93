#pragma once

#include "core/net/MacAddress.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/Journal.h"
#include "core/protocol/SearchOperation.h"

#include <QtGlobal>

#include <QByteArray>
#include <QCommandLineParser>
#include <QList>
#include <optional>
#include <vector>

class ExchangeContext;

// One run of nq48ctl as every command sees it: the parser with the options all commands
// share, the exchange context, and the steps they share (tool settings, adapter, search
// password, the search and picking the unit, the configuration write), with the messages
// and exit statuses these end with.
class CtlSession final
{
public:
    static constexpr int ExitBadArguments = 2;
    static constexpr int ExitFailed = 1; // RESULT_FAILED (-1)

    // The context outlives the session.
    explicit CtlSession(ExchangeContext &context);
    Q_DISABLE_COPY_MOVE(CtlSession)

    ExchangeContext &context() { return m_context; }
    QCommandLineParser &parser() { return m_parser; }
    // The options every command takes; the caller adds them to the parser.
    QList<QCommandLineOption> options() const;
    bool isSet(const QCommandLineOption &option) const { return m_parser.isSet(option); }
    // --json: the command prints a JSON document.
    bool json() const { return m_parser.isSet(m_jsonOption); }

    // With --trace, every datagram and stream write from here on is printed.
    void startTrace();
    // --mac and the adapter options; false after a message.
    bool checkOptions();
    // Tool settings from the store, then this run's overrides; false after a message.
    bool applySettings();

    // The unit named by --mac, if any (one --mac only, without --all or --units).
    const std::optional<MacAddress> &mac() const { return m_mac; }
    // Several units: --all, --units FILE, or --mac more than once.
    bool manyUnits() const { return m_all || m_manyUnits; }
    // The units a command on many works on, searched for: every unit that answers with
    // --all, else the named ones in their order (absent: nullopt, named in units). False
    // (after a message; status tells the exit status then) when the search failed.
    struct Units
    {
        std::vector<MacAddress> macs;
        std::vector<std::optional<DeviceEntry>> entries;
    };
    std::optional<Units> findDevices(int &status);
    // The search password and the reach of the last search, for a read-back search.
    const QByteArray &lastPassword() const { return m_lastPassword; }
    const SearchOptions &searchOptions() const { return m_searchOptions; }
    // --parallel and --max-failures.
    int parallel() const { return m_parallel; }
    int maxFailures() const { return m_maxFailures; }
    // --dry-run: the plan is printed, nothing is sent but the search.
    bool dryRun() const { return m_parser.isSet(m_dryRunOption); }
    void setMac(const std::optional<MacAddress> &mac) { m_mac = mac; }
    // The units named by --mac and --units, in their order; empty with --all or none.
    const std::vector<MacAddress> &namedUnits() const { return m_units; }
    bool allUnits() const { return m_all; }
    // The units a command on many works on when it names them itself (a sheet's rows),
    // as --units would.
    void setUnits(std::vector<MacAddress> units);

    // SelectedHostIp for this run; false (after a message) when the chosen adapter
    // has no address.
    bool chooseInterface();
    // Adapter, password, then the search; with --mac only for that unit. The search's
    // result code; nullopt after a message, status tells the exit status then.
    std::optional<int> search(bool oneDevice, int &status);
    // 0 for a search that ran to its end; else the exit status, after a message.
    int searchStatus(int result);
    // What the last search did, for search --explain.
    const SearchReport &lastReport() const { return m_lastReport; }
    // The search targets of this run: the options' when given, else the tool settings'.
    // False after a message (an entry of the options that cannot be searched).
    bool chooseTargets();
    const SearchTargets &targets() const { return m_searchOptions.targets; }
    // --target or --targets-file was given.
    bool targetsGiven() const
    {
        return m_parser.isSet(m_targetOption) || m_parser.isSet(m_targetsFileOption);
    }
    // The unit the command works on: searches, then picks it. nullptr after a message;
    // status tells the exit status then.
    DeviceEntry *findDevice(int &status);
    // Writes the entry's block to the unit; the result code.
    int writeConfig(DeviceEntry &entry);
    // A journal record of an operation on the unit of entry, from the PC address that
    // found it.
    static Journal::Record journalRecord(const QString &operation, const DeviceEntry &entry,
                                         int result);
    // Adds the record to the journal; one that cannot be written gets a warning, and the
    // exit status stays as the operation left it.
    void journal(const Journal::Record &record);

    // A result code as an exit status: 0 stays 0, the negative code gets a status of
    // its own, the others are the code itself.
    static int exitStatus(int resultCode);
    static int badArguments(const QString &message);
    static int failed(int resultCode, const QString &what);
    // What a result code means, as the messages word it.
    static QString resultText(int resultCode);
    static void printLine(const QString &line);
    static void printError(const QString &line);
    // The settings as show, set and restore print them.
    static void printUnit(const DeviceInfoBlock &block);
    // The first line of a file that holds a secret, without its line end; nullopt when
    // the file cannot be read (error tells why).
    std::optional<QByteArray> readSecretLine(const QString &path, QString &error);
    // Why a MAC address names no unit (all zeros, broadcast); empty when it names one.
    static QString notUnitError(const MacAddress &mac);
    // A block of zeros, to try values on before anything is sent: field names and
    // ranges do not depend on the unit.
    static DeviceInfoBlock trialBlock();

private:
    // nullopt after a message; status tells the exit status then.
    std::optional<QByteArray> searchPassword(int &status);
    // Returns the result code.
    int runSearch(const QByteArray &password, bool oneDevice);

    ExchangeContext &m_context;
    QCommandLineParser m_parser;
    QCommandLineOption m_macOption;
    QCommandLineOption m_passwordFileOption;
    QCommandLineOption m_sendCountOption;
    QCommandLineOption m_recvCountOption;
    QCommandLineOption m_recvDelayOption;
    QCommandLineOption m_interfaceOption;
    QCommandLineOption m_allInterfacesOption;
    QCommandLineOption m_traceOption;
    QCommandLineOption m_jsonOption;
    QCommandLineOption m_targetOption;
    QCommandLineOption m_targetsFileOption;
    QCommandLineOption m_targetRateOption;
    QCommandLineOption m_allOption;
    QCommandLineOption m_unitsOption;
    QCommandLineOption m_parallelOption;
    QCommandLineOption m_maxFailuresOption;
    QCommandLineOption m_dryRunOption;
    std::optional<MacAddress> m_mac;
    std::vector<MacAddress> m_units;
    bool m_all = false;
    bool m_manyUnits = false;
    int m_parallel = 8;
    int m_maxFailures = 1;
    SearchOptions m_searchOptions;
    SearchReport m_lastReport;
    QByteArray m_lastPassword;
};
