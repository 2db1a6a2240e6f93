#pragma once

#include "CtlUnitCommand.h"

#include "core/protocol/FirmwareFile.h"
#include "core/protocol/Journal.h"

// nq48ctl firmware FILE: reads and checks the file, then sends its image to the unit, or
// to many (--all, --units, several --mac).
class FirmwareCommand final : public CtlUnitCommand
{
public:
    FirmwareCommand();

protected:
    std::optional<int> prepare(CtlSession &session, const QStringList &arguments) override;
    int runOnUnit(CtlSession &session, DeviceEntry &entry, const QStringList &arguments) override;
    // The image to every chosen unit: the first alone, then --parallel at a time, the
    // announcements one by one; each unit read back by a search for its MAC; a report.
    int runOnUnits(CtlSession &session, const QStringList &arguments) override;

private:
    // The journal's line of a transfer to the unit of entry.
    Journal::Record journalRecord(const DeviceEntry &entry, int result) const;
    // Progress on standard error; returns the result code.
    int sendFirmware(CtlSession &session, DeviceEntry &entry);

    FirmwareFile m_file;
};
