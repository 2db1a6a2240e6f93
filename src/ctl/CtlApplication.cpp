#include "CtlApplication.h"

#include "BackupFile.h"
#include "BlockFields.h"
#include "CtlOutput.h"
#include "ExchangeRunner.h"
#include "JsonSchema.h"
#include "ResetConfirmation.h"
#include "TraceLog.h"

#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"
#include "core/os/ConsolePassword.h"
#include "core/os/SystemError.h"
#include "core/os/TerminationSignals.h"
#include "core/protocol/DeviceFieldRules.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/Exchanges.h"
#include "core/protocol/FirmwareFile.h"
#include "core/protocol/HostInterfaces.h"
#include "core/protocol/Operations.h"
#include "core/protocol/ProcessRequest.h"
#include "core/protocol/ResultCodes.h"
#include "core/settings/ToolSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>
#include <limits>

namespace {

const char *const Description =
    R"(Finds, shows, configures, resets, updates and watches NQ48 units from the
command line, with the tool settings of the NQ48 configuration tool.

Commands:
  search                     list the units that answer (MAC, address, firmware, PC address)
  show                       the unit's settings as JSON (passwords only as set or not)
  set FIELD=VALUE...         change settings and write them to the unit
  reset MAC                  return the unit with this MAC to its factory settings
                             (asks first when standard input is a terminal; --yes does not)
  firmware FILE              send a firmware file ("NQ48" followed by the image)
  monitor                    print the unit's serial line states until Ctrl+C
  backup FILE                save the unit's settings as JSON (passwords only with
                             --include-secrets; the file is then readable by its owner only)
  restore FILE               check every setting of a backup, then write them to the unit

show, set, firmware, monitor, backup and restore search first and work on the unit named
by --mac (which may be left out when only one unit answers; restore then takes the MAC
of the backup). The JSON documents follow the schema "nq48ctl/1". The search password
comes from --password-file, else from the environment variable NQ48_SEARCH_PASSWORD,
else it is asked for (or read as one line from standard input when that is not a
terminal). It is never taken from the command line.

Fields for set (* extended: only when MaskSetting in the tool settings is above 0):
  %1
Passwords take their new value from a file: searchPassword=@FILE.

Exit status: 0 success; 1 the exchange failed without a result code (RESULT_FAILED, -1),
or the output or a backup file could not be written; 2 bad arguments or input file;
otherwise the exchange's result code: 3 socket, 4 broadcast option, 5 bind, 6 send,
16 stopped (also: a reset not confirmed), 17 connect, 18 no reply (also: the unit named
by --mac did not answer the search), 19 the chosen network adapter has no address.
A monitor stopped with Ctrl+C ends with 0.)";

constexpr int PasswordLength = 8;

void printLine(const QString &line)
{
    CtlOutput::line(line.toLocal8Bit());
}

void printError(const QString &line)
{
    std::fputs(qPrintable(QStringLiteral("nq48ctl: ") + line + QLatin1Char('\n')), stderr);
}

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

QString pinText(quint8 state)
{
    if (state == 0)
        return QString();
    if (state >= 0x20 && state <= 0x7E)
        return QString(QLatin1Char(char(state)));
    return QStringLiteral("\\x%1").arg(state, 2, 16, QLatin1Char('0'));
}

} // namespace

CtlApplication::CtlApplication(ExchangeContext &context)
    : m_context(context),
      m_macOption(QStringLiteral("mac"),
                  QStringLiteral("The unit to work on (search: look only for it)."),
                  QStringLiteral("MAC")),
      m_oneOption(QStringLiteral("one"),
                  QStringLiteral("search: stop at the first unit that answers.")),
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
                            .arg(SettingKey::RecvDelay_msec.valid.minimum)
                            .arg(SettingKey::RecvDelay_msec.valid.maximum),
                        QStringLiteral("MS")),
      m_interfaceOption(QStringLiteral("interface"),
                        QStringLiteral("Use only this network adapter for this run."),
                        QStringLiteral("NAME")),
      m_allInterfacesOption(QStringLiteral("all-interfaces"),
                            QStringLiteral("Use every network adapter for this run.")),
      m_jsonOption(QStringLiteral("json"),
                   QStringLiteral("search: print the units as JSON (schema nq48ctl/1).")),
      m_traceOption(QStringLiteral("trace"),
                    QStringLiteral("Print every datagram and stream write on standard error, "
                                   "passwords masked.")),
      m_yesOption(QStringLiteral("yes"), QStringLiteral("reset: do not ask for confirmation.")),
      m_includeSecretsOption(QStringLiteral("include-secrets"),
                             QStringLiteral("backup: save the passwords too."))
{
    // The field list, wrapped to the width of the rest of the text.
    QStringList lines{QString()};
    for (const QString &name : BlockFields::names()) {
        if (lines.last().size() + name.size() > 76)
            lines << QString();
        lines.last() += name + QStringLiteral(" ");
    }
    m_parser.setApplicationDescription(
        QString::fromUtf8(Description)
            .arg(lines.join(QStringLiteral("\n  "))
                     .replace(QStringLiteral(" \n"), QStringLiteral("\n"))
                     .trimmed()));
    m_parser.addHelpOption();
    m_parser.addVersionOption();
    m_parser.addOptions({m_macOption, m_oneOption, m_passwordFileOption, m_sendCountOption,
                         m_recvCountOption, m_recvDelayOption, m_interfaceOption,
                         m_allInterfacesOption, m_jsonOption, m_traceOption, m_yesOption,
                         m_includeSecretsOption});
    m_parser.addPositionalArgument(
        QStringLiteral("command"),
        QStringLiteral("search, show, set, reset, firmware, monitor, backup or restore"));
}

int CtlApplication::exitStatus(int resultCode)
{
    if (resultCode < 0)
        return ExitFailed;
    return resultCode;
}

int CtlApplication::badArguments(const QString &message) const
{
    printError(message);
    return ExitBadArguments;
}

int CtlApplication::failed(int resultCode, const QString &what) const
{
    printError(QStringLiteral("%1: %2").arg(what, resultName(resultCode)));
    return exitStatus(resultCode);
}

int CtlApplication::run(const QStringList &arguments)
{
    if (!m_parser.parse(arguments))
        return badArguments(m_parser.errorText());
    if (m_parser.isSet(QStringLiteral("help")) || m_parser.isSet(QStringLiteral("help-all"))) {
        CtlOutput::text(m_parser.helpText().toLocal8Bit());
        return 0;
    }
    if (m_parser.isSet(QStringLiteral("version"))) {
        CtlOutput::line(QStringLiteral("%1 %2")
                            .arg(QCoreApplication::applicationName(),
                                 QCoreApplication::applicationVersion())
                            .toLocal8Bit());
        return 0;
    }
    if (m_parser.isSet(m_traceOption))
        TraceLog::install();
    const QStringList positional = m_parser.positionalArguments();
    if (positional.isEmpty())
        return badArguments(QStringLiteral("no command given (see --help)"));
    const QString command = positional.first();
    const QStringList rest = positional.mid(1);

    if (m_parser.isSet(m_macOption)) {
        m_mac = BlockFields::parseMac(m_parser.value(m_macOption));
        if (!m_mac)
            return badArguments(QStringLiteral("--mac must look like 00:11:22:33:44:55"));
    }
    if (m_parser.isSet(m_interfaceOption) && m_parser.isSet(m_allInterfacesOption))
        return badArguments(QStringLiteral("--interface and --all-interfaces exclude each other"));

    const auto expectArguments = [&](int count) { return rest.size() == count; };
    if (command == QLatin1String("search") && expectArguments(0))
        return applySettings() ? search() : ExitBadArguments;
    if (command == QLatin1String("show") && expectArguments(0))
        return applySettings() ? show() : ExitBadArguments;
    if (command == QLatin1String("set")) {
        if (rest.isEmpty())
            return badArguments(QStringLiteral("set needs at least one FIELD=VALUE"));
        return applySettings() ? set(rest) : ExitBadArguments;
    }
    if (command == QLatin1String("reset") && expectArguments(1))
        return applySettings() ? reset(rest.first()) : ExitBadArguments;
    if (command == QLatin1String("firmware") && expectArguments(1))
        return applySettings() ? firmware(rest.first()) : ExitBadArguments;
    if (command == QLatin1String("monitor") && expectArguments(0))
        return applySettings() ? monitor() : ExitBadArguments;
    if (command == QLatin1String("backup") && expectArguments(1))
        return applySettings() ? backup(rest.first()) : ExitBadArguments;
    if (command == QLatin1String("restore") && expectArguments(1))
        return applySettings() ? restore(rest.first()) : ExitBadArguments;
    if (QStringList{QStringLiteral("search"), QStringLiteral("show"), QStringLiteral("reset"),
                    QStringLiteral("firmware"), QStringLiteral("monitor"),
                    QStringLiteral("backup"), QStringLiteral("restore")}
            .contains(command)) {
        return badArguments(
            QStringLiteral("wrong number of arguments for %1 (see --help)").arg(command));
    }
    return badArguments(QStringLiteral("unknown command '%1' (see --help)").arg(command));
}

bool CtlApplication::applySettings()
{
    ToolSettingValues &values = m_context.settings;
    loadToolSettings(values);
    values.maskSetting = SettingKey::MaskSetting.read() > 0;

    struct Override
    {
        const QCommandLineOption &option;
        int &value;
        int minimum;
        int maximum;
    };
    const Override overrides[] = {
        {m_sendCountOption, values.MaxSendCmdLoopCount, 1, 1000},
        {m_recvCountOption, values.MaxRecvLoopCount, 1, 1000},
        {m_recvDelayOption, values.RecvDelay_msec, SettingKey::RecvDelay_msec.valid.minimum,
         SettingKey::RecvDelay_msec.valid.maximum},
    };
    for (const Override &entry : overrides) {
        if (!m_parser.isSet(entry.option))
            continue;
        bool ok = false;
        const int value = m_parser.value(entry.option).toInt(&ok, 10);
        if (!ok || value < entry.minimum || value > entry.maximum) {
            badArguments(QStringLiteral("--%1 must be a number from %2 to %3")
                             .arg(entry.option.names().first())
                             .arg(entry.minimum)
                             .arg(entry.maximum));
            return false;
        }
        entry.value = value;
    }
    if (m_parser.isSet(m_allInterfacesOption))
        values.ALL_HOST_SCAN = 1;
    else if (m_parser.isSet(m_interfaceOption))
        values.ALL_HOST_SCAN = 0;
    return true;
}

bool CtlApplication::chooseInterface()
{
    m_context.SelectedHostIp = 0;
    if (m_context.settings.ALL_HOST_SCAN != 0)
        return true;
    const QString name = m_parser.isSet(m_interfaceOption)
                             ? m_parser.value(m_interfaceOption).trimmed()
                             : SettingKey::HOST_ADAPTERNAME.readText().trimmed();
    quint32 address = name.isEmpty() ? 0 : GetAdapterIpAddr(name.toLocal8Bit());
    if (address == INADDR_NONE_VALUE)
        address = 0;
    if (address == 0) {
        printError(name.isEmpty()
                       ? QStringLiteral("no network adapter is chosen in the tool settings")
                       : QStringLiteral("network adapter '%1' is not available or has no address")
                             .arg(name));
        return false;
    }
    m_context.SelectedHostIp = address;
    return true;
}

std::optional<QByteArray> CtlApplication::searchPassword(int &status)
{
    status = ExitBadArguments;
    QByteArray password;
    if (m_parser.isSet(m_passwordFileOption)) {
        QFile file(m_parser.value(m_passwordFileOption));
        if (!file.open(QIODevice::ReadOnly)) {
            badArguments(QStringLiteral("cannot read the password file %1: %2")
                             .arg(file.fileName(), file.errorString()));
            return std::nullopt;
        }
        password = file.readLine(256);
        while (password.endsWith('\n') || password.endsWith('\r'))
            password.chop(1);
    } else if (qEnvironmentVariableIsSet("NQ48_SEARCH_PASSWORD")) {
        password = qgetenv("NQ48_SEARCH_PASSWORD");
    } else {
        password =
            ConsolePassword::read(QStringLiteral("Search password: ")).value_or(QByteArray());
        // Ctrl+C at the prompt ends the input early: nothing is sent then.
        if (m_context.AbortFlag.load() != 0) {
            status = failed(RESULT_ABORTED, QStringLiteral("search password"));
            return std::nullopt;
        }
    }
    if (password.size() > PasswordLength) {
        badArguments(
            QStringLiteral("the search password has more than %1 characters").arg(PasswordLength));
        return std::nullopt;
    }
    for (char c : password) {
        if (c < 0x20 || c > 0x7E) {
            badArguments(QStringLiteral("the search password must be printable ASCII"));
            return std::nullopt;
        }
    }
    return password;
}

int CtlApplication::runSearch(const QByteArray &password, bool oneDevice)
{
    ProcessRequest request;
    request.setPassword(password);
    if (m_mac) {
        request.oneDevice = 1;
        request.macAddress = *m_mac;
    } else {
        request.oneDevice = oneDevice ? 1 : 0;
    }
    request.device = m_context.DeviceTable.data();
    m_context.ReleaseDeviceTable();
    ExchangeRunner runner;
    const int result = runner.run([this, &request](QObject *window) {
        request.hWnd = window;
        return ScanNQ48(m_context, request);
    });
    m_context.DeviceCount = request.foundCount;
    return result;
}

DeviceEntry *CtlApplication::findDevice(int &status)
{
    if (!chooseInterface()) {
        status = exitStatus(RESULT_NO_HOST);
        return nullptr;
    }
    const auto password = searchPassword(status);
    if (!password)
        return nullptr;
    const int result = runSearch(*password, false);
    if (result != RESULT_OK) {
        status = failed(result, QStringLiteral("search"));
        return nullptr;
    }
    if (m_context.AbortFlag.load() != 0) {
        status = failed(RESULT_ABORTED, QStringLiteral("search"));
        return nullptr;
    }
    if (m_context.DeviceCount == 0) {
        printError(m_mac ? QStringLiteral("unit %1 did not answer the search")
                               .arg(BlockFields::macText(*m_mac))
                         : QStringLiteral("no unit answered the search"));
        status = exitStatus(RESULT_NO_REPLY);
        return nullptr;
    }
    if (m_context.DeviceCount > 1) {
        status = badArguments(
            QStringLiteral("%1 units answered; choose one with --mac").arg(m_context.DeviceCount));
        return nullptr;
    }
    return &m_context.DeviceTable[0];
}

int CtlApplication::search()
{
    if (!chooseInterface())
        return exitStatus(RESULT_NO_HOST);
    int status = 0;
    const auto password = searchPassword(status);
    if (!password)
        return status;
    const int result = runSearch(*password, m_parser.isSet(m_oneOption));
    // What was found before an error or a stop is still listed.
    if (m_parser.isSet(m_jsonOption)) {
        QList<const DeviceEntry *> entries;
        for (int i = 0; i < m_context.DeviceCount; ++i)
            entries << &m_context.DeviceTable[std::size_t(i)];
        CtlOutput::line(JsonSchema::text(JsonSchema::searchResult(entries)));
    }
    for (int i = 0; i < m_context.DeviceCount && !m_parser.isSet(m_jsonOption); ++i) {
        const DeviceEntry &entry = m_context.DeviceTable[std::size_t(i)];
        printLine(QStringLiteral("%1 %2 %3 %4.%5 %6")
                      .arg(i + 1)
                      .arg(BlockFields::macText(entry.macAddress),
                           Ipv4Address(entry.ipAddress).toString())
                      .arg(entry.firmwareMajor)
                      .arg(entry.firmwareMinor)
                      .arg(Ipv4Address(entry.hostIpAddress).toString()));
    }
    if (result != RESULT_OK)
        return failed(result, QStringLiteral("search"));
    // A stopped search ends without error in the tool; a script still learns of it.
    if (m_context.AbortFlag.load() != 0)
        return failed(RESULT_ABORTED, QStringLiteral("search"));
    if (m_context.DeviceCount == 0)
        printError(QStringLiteral("no unit answered the search"));
    return 0;
}

int CtlApplication::show()
{
    int status = 0;
    DeviceEntry *entry = findDevice(status);
    if (!entry)
        return status;
    CtlOutput::line(JsonSchema::text(JsonSchema::unit(entry->block)));
    return 0;
}

int CtlApplication::set(const QStringList &assignments)
{
    // Everything is checked before anything is sent.
    QList<std::pair<QString, QByteArray>> values;
    for (const QString &assignment : assignments) {
        const qsizetype equals = assignment.indexOf(QLatin1Char('='));
        if (equals <= 0)
            return badArguments(QStringLiteral("'%1' is not FIELD=VALUE")
                                    .arg(BlockFields::isSecret(assignment)
                                             ? QStringLiteral("(hidden)")
                                             : assignment));
        const QString name = assignment.left(equals);
        QString value = assignment.mid(equals + 1);
        QByteArray bytes;
        if (BlockFields::isSecret(name)) {
            if (!value.startsWith(QLatin1Char('@')))
                return badArguments(
                    QStringLiteral("%1 takes its value from a file: %1=@FILE").arg(name));
            QFile file(value.mid(1));
            if (!file.open(QIODevice::ReadOnly))
                return badArguments(
                    QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
            bytes = file.readLine(256);
            while (bytes.endsWith('\n') || bytes.endsWith('\r'))
                bytes.chop(1);
        } else {
            bytes = value.toLatin1();
            if (QString::fromLatin1(bytes) != value)
                return badArguments(QStringLiteral("%1: only Latin-1 text is accepted").arg(name));
        }
        values.append({name, bytes});
    }
    // Trial run on a blank block: field names and ranges do not depend on the unit.
    DeviceInfoBlock trial(QByteArray(DeviceInfoBlock::Size, '\0'));
    for (const auto &[name, bytes] : values) {
        const QString error =
            BlockFields::assign(trial, name, bytes, m_context.settings.maskSetting);
        if (!error.isEmpty())
            return badArguments(error);
    }

    int status = 0;
    DeviceEntry *entry = findDevice(status);
    if (!entry)
        return status;
    for (const auto &[name, bytes] : values)
        BlockFields::assign(entry->block, name, bytes, m_context.settings.maskSetting);
    // The whole block as the settings pages check it before writing, extended fields
    // included: what they refuse would make every later write from the tool fail.
    if (const auto refusal = DeviceFieldRules::firstRefusal(entry->block, true);
        refusal != DeviceFieldRules::Refusal::None)
        return badArguments(
            QStringLiteral("not written: %1").arg(BlockFields::refusalText(refusal)));

    // The broadcast switch is read again before every write, as the tool does.
    m_context.settings.USE_BC_CFG = SettingKey::USE_BC_CFG.read() != 0 ? 1 : 0;
    ExchangeRunner runner;
    const int result =
        runner.run([this, entry](QObject *) { return WriteConfig_NQ48(m_context, *entry); });
    if (result != RESULT_OK)
        return failed(result, QStringLiteral("set"));
    CtlOutput::line(JsonSchema::text(JsonSchema::unit(entry->block)));
    return 0;
}

int CtlApplication::reset(const QString &macText)
{
    const auto mac = BlockFields::parseMac(macText);
    if (!mac)
        return badArguments(QStringLiteral("reset needs a MAC address like 00:11:22:33:44:55"));
    if (!MacAddress(*mac).isUnitAddress())
        return badArguments(
            QStringLiteral("%1 is not a unit's MAC address").arg(BlockFields::macText(*mac)));
    if (!chooseInterface())
        return exitStatus(RESULT_NO_HOST);
    if (ResetConfirmation::mustAsk(m_parser.isSet(m_yesOption),
                                   ConsolePassword::inputIsTerminal()) &&
        !ResetConfirmation::ask(BlockFields::macText(*mac))) {
        return failed(RESULT_ABORTED, QStringLiteral("reset not confirmed"));
    }

    // No unit is selected here, so the request goes to the broadcast address.
    ProcessRequest request;
    request.macAddress = *mac;
    request.broadcast = 1;
    request.device = m_context.DeviceTable.data();
    ExchangeRunner runner;
    const int result = runner.run([this, &request](QObject *window) {
        request.hWnd = window;
        return FactoryReset_NQ48(m_context, m_context.DeviceTable.data(), request);
    });
    if (result != RESULT_OK)
        return failed(result, QStringLiteral("reset"));
    printLine(QStringLiteral("%1 reset to factory settings").arg(BlockFields::macText(*mac)));
    return 0;
}

int CtlApplication::firmware(const QString &path)
{
    FirmwareFile file;
    switch (file.load(path, &m_context.AbortFlag)) {
    case FirmwareFile::Status::Loaded:
        break;
    case FirmwareFile::Status::NotRegular:
        return badArguments(QStringLiteral("%1 is not a regular file").arg(path));
    case FirmwareFile::Status::TooLarge:
        return badArguments(QStringLiteral("%1 is too large to be a firmware file").arg(path));
    case FirmwareFile::Status::OutOfMemory:
        return badArguments(QStringLiteral("not enough memory to read %1").arg(path));
    case FirmwareFile::Status::OpenFailed:
    case FirmwareFile::Status::ReadFailed:
        return badArguments(QStringLiteral("cannot read %1: %2")
                                .arg(path, SystemError::messageText(file.errorCode())));
    case FirmwareFile::Status::Changed:
        return badArguments(QStringLiteral("%1 changed while it was read").arg(path));
    case FirmwareFile::Status::Stopped:
        return failed(RESULT_ABORTED, QStringLiteral("firmware"));
    }
    if (!file.hasMagic())
        return badArguments(QStringLiteral("%1 is not a firmware file").arg(path));
    const QByteArray &contents = file.bytes();

    int status = 0;
    DeviceEntry *entry = findDevice(status);
    if (!entry)
        return status;
    const auto *image = reinterpret_cast<const quint8 *>(contents.constData()) + 4;
    const qint32 length = qint32(contents.size() - 4);

    ExchangeRunner runner;
    qint64 lastShown = -1;
    runner.setMessageHandler([&lastShown](const WindowMessage &message) {
        if (message.type() != WM_FIRMWARE_PROGRESS || qint64(message.wParam()) == lastShown)
            return;
        lastShown = message.wParam();
        std::fprintf(stderr, "nq48ctl: firmware %u of %lld bytes\n", message.wParam(),
                     static_cast<long long>(message.lParam()));
    });
    const int result = runner.run([this, entry, image, length](QObject *window) {
        return UpdateFirmware_NQ48(m_context, *entry, window, image, length);
    });
    if (result != RESULT_OK)
        return failed(result, QStringLiteral("firmware"));
    printLine(QStringLiteral("firmware sent to %1").arg(BlockFields::macText(entry->macAddress)));
    return 0;
}

int CtlApplication::monitor()
{
    int status = 0;
    DeviceEntry *entry = findDevice(status);
    if (!entry)
        return status;
    ExchangeRunner runner;
    runner.setMessageHandler([](const WindowMessage &message) {
        if (message.type() != WM_PIN_STATE)
            return;
        const quint32 pins = message.wParam();
        const qint64 time = message.lParam();
        printLine(QStringLiteral("%1:%2:%3.%4 CTS=%5 DSR=%6 RI=%7 DCD=%8")
                      .arg((time >> 24) & 0xFF, 2, 10, QLatin1Char('0'))
                      .arg((time >> 16) & 0xFF, 2, 10, QLatin1Char('0'))
                      .arg((time >> 8) & 0xFF, 2, 10, QLatin1Char('0'))
                      .arg(time & 0xFF, 2, 10, QLatin1Char('0'))
                      .arg(pinText(quint8(pins)), pinText(quint8(pins >> 8)),
                           pinText(quint8(pins >> 16)), pinText(quint8(pins >> 24))));
    });
    const int result = runner.run(
        [this, entry](QObject *window) { return MonitorPins_NQ48(m_context, *entry, window); });
    // The monitor's normal end is a stop by the user, which it reports as RESULT_FAILED.
    if (result == RESULT_FAILED && m_context.AbortFlag.load() != 0)
        return 0;
    return failed(result, QStringLiteral("monitor"));
}

int CtlApplication::backup(const QString &path)
{
    int status = 0;
    DeviceEntry *entry = findDevice(status);
    if (!entry)
        return status;
    const bool secrets = m_parser.isSet(m_includeSecretsOption);
    const QString error = BackupFile::write(path, BackupFile::content(entry->block, secrets), secrets);
    if (!error.isEmpty()) {
        printError(error);
        return ExitFailed;
    }
    printLine(QStringLiteral("settings of %1 saved to %2")
                  .arg(BlockFields::macText(entry->macAddress), path));
    return 0;
}

int CtlApplication::restore(const QString &path)
{
    QString error;
    const auto backup = BackupFile::read(path, error);
    if (!backup)
        return badArguments(error);
    // The backup's own rules first, on a blank block: nothing is sent for a bad file.
    DeviceInfoBlock trial(QByteArray(DeviceInfoBlock::Size, '\0'));
    error = BackupFile::apply(*backup, trial, true);
    if (!error.isEmpty())
        return badArguments(QStringLiteral("%1: %2").arg(path, error));
    if (!m_mac)
        m_mac = BlockFields::parseMac(backup->value(QStringLiteral("macAddress")).toString());

    int status = 0;
    DeviceEntry *entry = findDevice(status);
    if (!entry)
        return status;
    DeviceInfoBlock block = entry->block;
    error = BackupFile::apply(*backup, block, m_context.settings.maskSetting);
    if (!error.isEmpty())
        return badArguments(QStringLiteral("%1: %2").arg(path, error));
    entry->block = block;

    m_context.settings.USE_BC_CFG = SettingKey::USE_BC_CFG.read() != 0 ? 1 : 0;
    ExchangeRunner runner;
    const int result =
        runner.run([this, entry](QObject *) { return WriteConfig_NQ48(m_context, *entry); });
    if (result != RESULT_OK)
        return failed(result, QStringLiteral("restore"));
    CtlOutput::line(JsonSchema::text(JsonSchema::unit(entry->block)));
    return 0;
}
