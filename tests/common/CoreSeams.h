#pragma once

#include "TestContext.h"

#include "core/protocol/ExchangeTiming.h"
#include "core/protocol/HostInterfaces.h"

#include <QtGlobal>

// The process-wide seams of the core that a test may put its own objects in. A test
// installs them through one guard, which puts every product default back when it is
// reset or destroyed, so no test undoes a seam by hand and none sees another's; it also
// leaves testContext() as a new context, so a test that resets in cleanup() gives each
// test function a fresh one. The guards go up by layer (CoreSeams, WidgetSeams,
// GuiSeams; the pages have none), header only, so a test holds the one of the highest
// layer it links and needs no library above it. Declared after the objects a test installs, the
// guard goes before them.
class CoreSeams
{
public:
    CoreSeams() = default;
    ~CoreSeams() { restoreCore(); }
    Q_DISABLE_COPY_MOVE(CoreSeams)

    // The PC's address and adapter tables of testContext(); null: the system's. The
    // source must outlive its use.
    void setHostInterfaces(HostInterfaceSource *source) { testContext().setHostInterfaces(source); }
    // The pauses and the time of day of testContext()'s exchanges; null: the real ones.
    void setTiming(ExchangeTiming *timing) { testContext().setTiming(timing); }

    void reset() { restoreCore(); }

private:
    static void restoreCore()
    {
        ExchangeContext &context = testContext();
        context.setHostInterfaces(nullptr);
        context.setTiming(nullptr);
        context.setWireTrace(nullptr);
        context.setStandIn(nullptr);
        for (DeviceEntry &entry : context.DeviceTable)
            entry.clear();
        context.DeviceCount = 0;
        context.settings = ToolSettingValues{};
        context.SelectedHostIp = Ipv4Address();
        context.AbortFlag = 0;
    }
};
