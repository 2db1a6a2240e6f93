#pragma once

#include "WidgetSeams.h"

#include "core/protocol/ExchangeStandIn.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "gui/runner/WorkerThread.h"

// The seams of the GUI on top of those of the layers below (see CoreSeams). Change the
// exchanges and the worker's starter only while no worker runs.
class GuiSeams : public WidgetSeams
{
public:
    GuiSeams() = default;
    ~GuiSeams() { restoreGui(); }
    Q_DISABLE_COPY_MOVE(GuiSeams)

    // What runs the operations' exchanges of testContext(); null: the real exchanges. It
    // must outlive every worker that uses it.
    void setExchanges(ExchangeStandIn *standIn) { testContext().setStandIn(standIn); }
    // Empty: std::thread.
    void setWorkerStarter(WorkerThread::Starter starter)
    {
        WorkerThread::setStarter(std::move(starter));
    }
    // Empty: the real notice.
    void setOldFirmwareNotice(NQ48ConfigToolDlg::OldFirmwareNotice notice)
    {
        NQ48ConfigToolDlg::setOldFirmwareNotice(std::move(notice));
    }

    void reset()
    {
        restoreGui();
        WidgetSeams::reset();
    }

private:
    static void restoreGui()
    {
        testContext().setStandIn(nullptr);
        WorkerThread::setStarter({});
        NQ48ConfigToolDlg::setOldFirmwareNotice({});
    }
};
