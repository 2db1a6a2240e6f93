/*
 * Builds the command line of nq48ctl from its command objects and runs the one that is named. The
 * constructor creates the commands, then gathers their help entries and options into the session's
 * single parser, so a command added to the list also appears in the help. run() parses, answers
 * help and version, checks the options, the command name and its arguments, and applies the tool
 * settings before control passes to the command. A step that fails returns the bad arguments
 * status, and the steps after it do not run.
 */
#include "CtlApplication.h"

#include "AddressesCommand.h"
#include "BackupCommand.h"
#include "CtlOutput.h"
#include "FirmwareCommand.h"
#include "InventoryCommand.h"
#include "JournalCommand.h"
#include "MonitorCommand.h"
#include "ReplaceCommand.h"
#include "ResetCommand.h"
#include "RestoreCommand.h"
#include "SearchCommand.h"
#include "SetCommand.h"
#include "ShowCommand.h"
#include "TemplateCommand.h"
#include "core/protocol/BlockFields.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace {

// Ends right after the "Commands:" line because the constructor appends one commandLine() entry
// per command directly to it.
const char *const Introduction =
    R"(Finds, shows, configures, resets, updates and watches NQ48 units from the
command line, with the tool settings of the NQ48 configuration tool.

Commands:
)";

// This text passes through QString::arg() once, which puts the field list in place of %1.
// %LOCALAPPDATA% comes through unchanged, since a place marker needs a digit after % or %L. A %
// followed by a digit elsewhere in the text would be taken for a marker.
const char *const Details = R"(
show, set, firmware, monitor, backup and restore search first and work on the unit named
by --mac (which may be left out when only one unit answers; restore then takes the MAC
of the backup). The JSON documents follow the schema "nq48ctl/1". The search password
comes from --password-file, else from the environment variable NQ48_SEARCH_PASSWORD,
else it is asked for (or read as one line from standard input when that is not a
terminal). It is never taken from the command line.

Every set, restore, firmware and reset, and every write, firmware update and factory
reset of the tool, adds one line to the user's journal: journal.jsonl in the data folder
"Pluvo Systems/NQ48ConfigTool" (Linux: ~/.local/share/; Windows: %LOCALAPPDATA%), with
the time, user, PC address, MAC, the fields before and after (passwords only as
"changed") and the result. One that cannot be written gets a warning on standard error;
the exit status stays that of the operation. journal prints it, without a search.

inventory save and check search for every unit that answers (--mac is refused); check
reads its file first and sends nothing for one that is not an inventory (status 2).

On several units (--all, --units FILE, --mac more than once), set, template, addresses
and replace plan each unit's changes first (a plan that refuses a unit sends nothing,
status 2), write the first unit alone and then --parallel at a time, stop starting units
once --max-failures have failed, read each unit back and report it ok, unchanged,
failed or not-started; --dry-run prints the plan only. backup on several units writes
one file per MAC into the folder FILE; reset without MAC resets the units chosen, after
one question that names them all.

Fields for set (* extended: only when MaskSetting in the tool settings is above 0):
  %1
Passwords take their new value from a file: searchPassword=@FILE.

Exit status: 0 success; 1 the exchange failed without a result code (RESULT_FAILED, -1),
or the output or a backup file could not be written; 2 bad arguments or input file;
otherwise the exchange's result code: 3 socket, 4 broadcast option, 5 bind, 6 send,
16 stopped (also: a reset not confirmed), 17 connect, 18 no reply (also: the unit named
by --mac did not answer the search), 19 the chosen network adapter has no address;
10 inventory check: the units differ from the inventory (missing, unexpected, drifted,
other firmware or shared addresses).
A monitor stopped with Ctrl+C ends with 0.)";

// --help lists the options in this order, shared and a command's own mixed; one not
// named here comes last.
const char *const OptionOrder[] = {"mac",        "one",        "password-file", "send-count",
                                   "recv-count", "recv-delay", "interface",     "all-interfaces",
                                   "json",       "trace",      "yes",           "include-secrets",
                                   "addresses",  "from"};

// The sort key for --help: 0 for mac, 13 for from, and 14, the length of the table, for an option
// that is not in it. Only the first name of an option is compared, so the table must hold that one
// and not an alias.
qsizetype helpPosition(const QCommandLineOption &option)
{
    const QString name = option.names().first();
    const auto found =
        std::find_if(std::begin(OptionOrder), std::end(OptionOrder),
                     [&name](const char *entry) { return name == QLatin1String(entry); });
    return std::distance(std::begin(OptionOrder), found);
}

// The command's entry in the command list, its description in a column of its own.
QString commandLine(const CtlCommand &command)
{
    constexpr int DescriptionColumn = 29;
    const QString usage = QStringLiteral("  ") + command.usage() + QLatin1Char(' ');
    // leftJustified() pads but does not cut. "  backup FILE " has 14 characters and gets 15
    // blanks; a usage longer than the column pushes its description to the right, and the blank at
    // its end still keeps the two apart.
    return usage.leftJustified(DescriptionColumn) +
           QString(command.description())
               .replace(QLatin1Char('\n'),
                        QLatin1Char('\n') + QString(DescriptionColumn, QLatin1Char(' '))) +
           QLatin1Char('\n');
}

// The field list, wrapped to the width of the rest of the text.
QString fieldList()
{
    // Starts with one empty line so that last() is valid for the first name.
    QStringList lines{QString()};
    for (const QString &name : BlockFields::names()) {
        // The line's size includes the blank after its last name: at 70 characters a name of 6
        // still fits, and one of 7 makes 77 and starts a new line.
        if (lines.last().size() + name.size() > 76)
            lines << QString();
        lines.last() += name + QStringLiteral(" ");
    }
    // The two blanks in the joint match the indent in front of %1 in Details, which covers only
    // the first line. The blank left after the last name of each line is then removed, and
    // trimmed() takes the one at the very end.
    return lines.join(QStringLiteral("\n  "))
        .replace(QStringLiteral(" \n"), QStringLiteral("\n"))
        .trimmed();
}

} // namespace

CtlApplication::CtlApplication(ExchangeContext &context) : m_session(context)
{
    // The order here is the order of the command list in --help and of the names in the usage
    // line.
    m_commands.push_back(std::make_unique<SearchCommand>());
    m_commands.push_back(std::make_unique<ShowCommand>());
    m_commands.push_back(std::make_unique<SetCommand>());
    m_commands.push_back(std::make_unique<ResetCommand>());
    m_commands.push_back(std::make_unique<FirmwareCommand>());
    m_commands.push_back(std::make_unique<MonitorCommand>());
    m_commands.push_back(std::make_unique<BackupCommand>());
    m_commands.push_back(std::make_unique<RestoreCommand>());
    m_commands.push_back(std::make_unique<TemplateCommand>());
    m_commands.push_back(std::make_unique<AddressesCommand>());
    m_commands.push_back(std::make_unique<ReplaceCommand>());
    m_commands.push_back(std::make_unique<JournalCommand>());
    m_commands.push_back(std::make_unique<InventoryCommand>());

    QString description = QString::fromUtf8(Introduction);
    QStringList names;
    QList<QCommandLineOption> options = m_session.options();
    for (const auto &command : m_commands) {
        description += commandLine(*command);
        names << command->name();
        options += command->options();
    }
    description += QString::fromUtf8(Details).arg(fieldList());
    // Options missing from the table share one position, so the sort must be stable to keep them
    // in the order collected: the session's first, then command by command.
    std::stable_sort(options.begin(), options.end(),
                     [](const QCommandLineOption &a, const QCommandLineOption &b) {
                         return helpPosition(a) < helpPosition(b);
                     });

    QCommandLineParser &parser = m_session.parser();
    parser.setApplicationDescription(description);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions(options);
    parser.addPositionalArgument(QStringLiteral("command"),
                                 names.mid(0, names.size() - 1).join(QStringLiteral(", ")) +
                                     QStringLiteral(" or ") + names.last());
}

// Compares the whole name, case included. The pointer stays owned by m_commands, and null means
// that there is no such command.
CtlCommand *CtlApplication::command(const QString &name) const
{
    for (const auto &command : m_commands) {
        if (command->name() == name)
            return command.get();
    }
    return nullptr;
}

int CtlApplication::run(const QStringList &arguments)
{
    QCommandLineParser &parser = m_session.parser();
    // parse() reports an error by its return value, where process() would end the program itself.
    // For the same reason help and version have to be answered here by hand.
    if (!parser.parse(arguments))
        return CtlSession::badArguments(parser.errorText());
    // Answered before the command is looked at, so --help works alone and also beside a wrong
    // command. addHelpOption() registers help-all together with help.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        CtlOutput::text(parser.helpText().toLocal8Bit());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        CtlOutput::line(
            QStringLiteral("%1 %2")
                .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion())
                .toLocal8Bit());
        return 0;
    }
    // Placed after help and version, which return without starting a trace.
    m_session.startTrace();
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return CtlSession::badArguments(QStringLiteral("no command given (see --help)"));
    if (!m_session.checkOptions())
        return CtlSession::ExitBadArguments;

    const QString name = positional.first();
    // For "backup a.json" the name is "backup" and the rest holds only "a.json"; commands never
    // see their own name.
    const QStringList rest = positional.mid(1);
    CtlCommand *const found = command(name);
    if (!found)
        return CtlSession::badArguments(
            QStringLiteral("unknown command '%1' (see --help)").arg(name));
    // Must pass before run(): commands such as backup take arguments.first() without looking at
    // the count, and first() on an empty list is not allowed.
    if (const QString error = found->argumentError(rest); !error.isEmpty())
        return CtlSession::badArguments(error);
    // The last step before the command, which relies on the settings being in place; an unknown
    // command or a wrong argument has already returned by now.
    if (!m_session.applySettings())
        return CtlSession::ExitBadArguments;
    return found->run(m_session, rest);
}
