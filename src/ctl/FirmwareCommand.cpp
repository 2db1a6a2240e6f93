#include "FirmwareCommand.h"

#include "CtlSession.h"
#include "CtlUnitReport.h"
#include "ExchangeRunner.h"
#include "core/protocol/JsonSchema.h"

#include "core/os/SystemError.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/FleetRun.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>

FirmwareCommand::FirmwareCommand()
    : CtlUnitCommand(QStringLiteral("firmware"), QStringLiteral("FILE"),
                     QStringLiteral("send a firmware file (\"NQ48\" followed by the image)"))
{}

std::optional<int> FirmwareCommand::prepare(CtlSession &session, const QStringList &arguments)
{
    const QString &path = arguments.first();
    // The load gets the context's AbortFlag, so a stop can end it; that comes back as Stopped and
    // must not be reported as a bad file.
    switch (m_file.load(path, &session.context().AbortFlag)) {
    case FirmwareFile::Status::Loaded:
        break;
    case FirmwareFile::Status::NotRegular:
        return CtlSession::badArguments(QStringLiteral("%1 is not a regular file").arg(path));
    case FirmwareFile::Status::TooLarge:
        return CtlSession::badArguments(
            QStringLiteral("%1 is too large to be a firmware file").arg(path));
    case FirmwareFile::Status::OutOfMemory:
        return CtlSession::badArguments(QStringLiteral("not enough memory to read %1").arg(path));
    case FirmwareFile::Status::OpenFailed:
    case FirmwareFile::Status::ReadFailed:
        return CtlSession::badArguments(
            QStringLiteral("cannot read %1: %2")
                .arg(path, SystemError::messageText(m_file.errorCode())));
    case FirmwareFile::Status::Changed:
        return CtlSession::badArguments(QStringLiteral("%1 changed while it was read").arg(path));
    case FirmwareFile::Status::Stopped:
        return CtlSession::failed(RESULT_ABORTED, QStringLiteral("firmware"));
    }
    // A file that loads can still be of the wrong kind; without the magic it is refused here,
    // before the search.
    if (!m_file.hasMagic())
        return CtlSession::badArguments(QStringLiteral("%1 is not a firmware file").arg(path));
    return std::nullopt;
}

Journal::Record FirmwareCommand::journalRecord(const DeviceEntry &entry, int result) const
{
    return Journal::firmwareRecord(entry, FirmwareFile::image(m_file.bytes()).size(), result);
}

int FirmwareCommand::runOnUnit(CtlSession &session, DeviceEntry &entry, const QStringList &)
{
    Journal::Record record = journalRecord(entry, 0);
    record.result = sendFirmware(session, entry);
    session.journal(record);
    const int result = record.result;
    if (result != RESULT_OK)
        return CtlSession::failed(result, QStringLiteral("firmware"));
    CtlSession::printLine(QStringLiteral("firmware sent to %1").arg(entry.macAddress.toString()));
    return 0;
}

int FirmwareCommand::runOnUnits(CtlSession &session, const QStringList &)
{
    int status = 0;
    const auto units = session.findDevices(status);
    if (!units)
        return status;
    const bool json = session.json();
    const bool dryRun = session.dryRun();
    ExchangeContext &context = session.context();

    // The units that answered go first, in the order named; those that did not fail
    // without being started.
    std::vector<MacAddress> order;
    std::vector<DeviceEntry> entries;
    std::vector<QString> before(units->macs.size());
    for (std::size_t i = 0; i < units->macs.size(); ++i) {
        if (!units->entries[i])
            continue;
        order.push_back(units->macs[i]);
        entries.push_back(*units->entries[i]);
    }
    CtlUnitReport report(json);
    const auto version = [](const DeviceEntry &entry) {
        return QStringLiteral("%1.%2").arg(entry.firmwareMajor).arg(entry.firmwareMinor);
    };

    if (dryRun) {
        for (std::size_t i = 0; i < units->macs.size(); ++i) {
            if (units->entries[i])
                report.add(units->macs[i], QStringLiteral("planned"), 0,
                           QStringLiteral("firmware %1 -> image of %2 bytes")
                               .arg(version(*units->entries[i]))
                               .arg(FirmwareFile::image(m_file.bytes()).size()));
            else
                report.add(units->macs[i], QStringLiteral("absent"), RESULT_NO_REPLY,
                           QStringLiteral("did not answer the search"));
        }
        report.finish(true);
        return 0;
    }

    const QByteArray image = FirmwareFile::image(m_file.bytes());
    // The others follow once the first unit's stream is under way: a transfer takes
    // minutes, and what fails a fleet (no announcement taken, no stream accepted) has
    // shown itself by then.
    FleetRun fleet({session.parallel(), session.maxFailures(), true});
    std::fprintf(stderr, "nq48ctl: firmware to %d units, %d at a time after the first\n",
                 int(order.size()), session.parallel());
    const std::vector<FleetRun::UnitResult> results = fleet.run(
        context, order,
        [&](int index) -> std::unique_ptr<DeviceOperation> {
            auto transfer = std::make_unique<FirmwareOperation>(entries[std::size_t(index)], image);
            transfer->setPauses(0, 0);
            return transfer;
        },
        [&](int index, const FleetRun::UnitResult &result) {
            session.journal(journalRecord(entries[std::size_t(index)], result.result));
            std::fprintf(stderr, "nq48ctl: %s %s\n",
                         qPrintable(order[std::size_t(index)].toString()),
                         result.outcome == FleetRun::Outcome::Ok ? "sent" : "failed");
        });

    // Read back: each updated unit must answer a search for its MAC.
    int firstFailure = 0;
    int failed = 0;
    std::size_t next = 0;
    for (std::size_t i = 0; i < units->macs.size(); ++i) {
        const MacAddress &mac = units->macs[i];
        if (!units->entries[i]) {
            report.add(mac, QStringLiteral("failed"), RESULT_NO_REPLY,
                       QStringLiteral("did not answer the search"));
            firstFailure = firstFailure ? firstFailure : RESULT_NO_REPLY;
            ++failed;
            continue;
        }
        const FleetRun::UnitResult &result = results[next++];
        if (result.outcome == FleetRun::Outcome::NotStarted) {
            report.add(mac, QStringLiteral("not-started"), 0, QString());
            continue;
        }
        if (result.outcome == FleetRun::Outcome::Failed) {
            report.add(mac, QStringLiteral("failed"), result.result,
                       CtlSession::resultText(result.result));
            firstFailure = firstFailure ? firstFailure : result.result;
            ++failed;
            continue;
        }
        SearchOperation verify(session.lastPassword(), true, mac, session.searchOptions());
        ExchangeRunner runner;
        const int searched = runner.run(context, verify);
        if (searched != RESULT_OK || context.DeviceCount == 0) {
            report.add(mac, QStringLiteral("failed"), RESULT_NO_REPLY,
                       QStringLiteral("sent, but did not answer the search after it"));
            firstFailure = firstFailure ? firstFailure : RESULT_NO_REPLY;
            ++failed;
            continue;
        }
        report.add(mac, QStringLiteral("ok"), 0,
                   QStringLiteral("firmware %1").arg(version(context.DeviceTable[0])));
    }
    report.finish(false);
    if (failed > 0) {
        CtlSession::printError(
            QStringLiteral("firmware: %1 of %2 units failed").arg(failed).arg(units->macs.size()));
        return CtlSession::exitStatus(firstFailure ? firstFailure : RESULT_FAILED);
    }
    return 0;
}

int FirmwareCommand::sendFirmware(CtlSession &session, DeviceEntry &entry)
{
    // Shows each new count once, on stderr, so a script's output stays clean.
    class Progress : public OperationObserver
    {
    public:
        void progress(qint32 sent, qint32 total) override
        {
            if (sent == m_lastShown)
                return;
            m_lastShown = sent;
            std::fprintf(stderr, "nq48ctl: firmware %d of %d bytes\n", sent, total);
        }

    private:
        // Starts at -1 so that a first report of 0 bytes is printed too; reports of 0, 0 and 512
        // then give two lines.
        qint32 m_lastShown = -1;
    } progress;

    FirmwareOperation transfer(entry, FirmwareFile::image(m_file.bytes()));
    ExchangeRunner runner;
    // run returns only after the worker has ended, so the operation, the runner and the observer
    // can all be locals.
    return runner.run(session.context(), transfer, &progress);
}
