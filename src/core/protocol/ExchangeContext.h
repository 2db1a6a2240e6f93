#pragma once

#include "DeviceTable.h"
#include "ExchangeTiming.h"
#include "core/settings/ToolSettings.h"

#include <QtGlobal>
#include <array>
#include <atomic>

// What the device exchanges share, made by the application, by nq48ctl and by each
// test and handed to the exchanges and the runner. The UI thread and one worker share
// it: the UI thread writes settings and SelectedHostIp only before a worker starts and
// reads the device table only after the worker has ended; AbortFlag is the one member
// that both touch while the worker runs.
class ExchangeContext final
{
public:
    ExchangeContext();
    Q_DISABLE_COPY_MOVE(ExchangeContext)

    // Filled by the search; the configuration write replaces single entries' blocks.
    std::array<DeviceEntry, DeviceTableSize> DeviceTable;
    int DeviceCount = 0;
    // The tool settings as the exchanges read them.
    ToolSettingValues settings;
    // The one PC interface address to use when ALL_HOST_SCAN is 0; 0 means none.
    std::atomic<quint32> SelectedHostIp{0};
    // 0 while an exchange may run; the progress dialog sets 1 to ask it to stop.
    std::atomic<int> AbortFlag{0};

    bool abortRequested() const { return AbortFlag.load() == 1; }
    // Clears every entry that holds a block and sets DeviceCount to 0.
    void ReleaseDeviceTable();

    // Where the exchanges take their pauses and the time of day: real unless a test puts
    // its own in place (nullptr restores the real one). It must outlive its use.
    ExchangeTiming &timing() const;
    void setTiming(ExchangeTiming *timing);

private:
    ExchangeTiming *m_timing;
};
