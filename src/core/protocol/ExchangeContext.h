#pragma once

#include "DeviceTable.h"
#include "ExchangeTiming.h"
#include "WireTrace.h"
#include "core/net/Ipv4Address.h"
#include "core/settings/ToolSettings.h"

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <mutex>
#include <vector>

class ExchangeStandIn;
class HostInterfaceSource;

// What the device exchanges share, made by the application, by nq48ctl and by each
// test and handed to the operations and the runner. The UI thread and the workers share
// it: the UI thread writes settings, SelectedHostIp and the seams only before a worker
// starts and reads the device table only after the worker has ended; AbortFlag is the
// one member that both touch while a worker runs. Operations that run side by side only
// read it but for taking turns at announceMutex (the search, which fills the table, runs
// alone).
class ExchangeContext final
{
public:
    ExchangeContext();
    Q_DISABLE_COPY_MOVE(ExchangeContext)

    // Filled by the search; the configuration write replaces single entries' blocks. It
    // always has DeviceTableSize entries and grows past them only for a search whose cap
    // is higher; emptying it shrinks it back.
    std::vector<DeviceEntry> DeviceTable;
    int DeviceCount = 0;
    // The tool settings as the exchanges read them.
    ToolSettingValues settings;
    // The one PC interface address to use when ALL_HOST_SCAN is 0; zero means none.
    std::atomic<Ipv4Address> SelectedHostIp{Ipv4Address()};
    static_assert(std::atomic<Ipv4Address>::is_always_lock_free); // no lock between threads
    // 0 while an exchange may run; the progress dialog sets 1 to ask it to stop.
    std::atomic<int> AbortFlag{0};

    bool abortRequested() const { return AbortFlag.load() == 1; }
    // True for the index of a device found by the last search.
    bool isDeviceIndex(int index) const
    {
        return index >= 0 && index < DeviceCount && std::size_t(index) < DeviceTable.size();
    }
    // Clears every entry that holds a block, drops the entries past DeviceTableSize and
    // sets DeviceCount to 0.
    void ReleaseDeviceTable();
    // The entry at index, made when the table is still shorter (index below the ceiling).
    DeviceEntry &entryAt(int index);

    // Where the exchanges take their pauses and the time of day: real unless a test puts
    // its own in place (nullptr restores the real one). It must outlive its use.
    ExchangeTiming &timing() const;
    void setTiming(ExchangeTiming *timing);

    // The PC's address and adapter tables: the system's unless a test puts its fixture
    // in place (nullptr restores the system's). It must outlive its use.
    HostInterfaceSource &hostInterfaces() const;
    void setHostInterfaces(HostInterfaceSource *source);

    // Held while a firmware announcement has PC port 5003: transfers to several units run
    // side by side, their announcements one at a time.
    std::mutex announceMutex;

    // Where the search remembers the units it found, so that a later sweep of search
    // targets asks them first; empty (tests) for nowhere.
    QString knownUnitsFile;
    // Where both front ends record each write, firmware update and factory reset
    // (Journal); empty (tests, unless one sets a temporary file) for nowhere.
    QString journalFile;

    // Sees every datagram and stream write of the exchanges; null (the default) for none.
    WireTrace::Hook wireTrace() const { return m_wireTrace; }
    void setWireTrace(WireTrace::Hook hook) { m_wireTrace = hook; }

    // Runs the operations' exchanges in their place when set: a test's way to drive the
    // runners without a device. It must outlive its use.
    ExchangeStandIn *standIn() const { return m_standIn; }
    void setStandIn(ExchangeStandIn *standIn) { m_standIn = standIn; }

private:
    ExchangeTiming *m_timing;
    HostInterfaceSource *m_hostInterfaces;
    WireTrace::Hook m_wireTrace = nullptr;
    ExchangeStandIn *m_standIn = nullptr;
};
