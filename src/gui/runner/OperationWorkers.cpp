/*
 * Wraps each device exchange in a procedure for the worker thread. operationWorker() picks the
 * procedure for an operation code; the procedure checks the request, calls its function from
 * operationExchanges(), pauses where the device operation has a fixed delay, and ends through
 * postEnd(). The outcome travels in the posted message, not in the return value.
 */
#include "OperationWorkers.h"

#include "OperationExchanges.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/Operations.h"
#include "core/protocol/ProcessRequest.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/WindowMessage.h"

#include <QCoreApplication>

namespace {

constexpr int BeforeWriteMsec = 500;
constexpr int AfterWriteMsec = 1500;
constexpr int AfterExchangeMsec = 500;

// Without a window in the request the result code is dropped, as the return value is 0 either way.
int postEnd(const ProcessRequest &request, int result)
{
    if (request.hWnd) {
        QCoreApplication::postEvent(
            request.hWnd, new WindowMessage(WM_PROCESS_END, static_cast<quint32>(result), 0));
    }
    return 0;
}

} // namespace

int SearchThread(ExchangeContext &context, ProcessRequest &request)
{
    // The old table goes before the scan, and the count starts at 0. DeviceCount is then set
    // whatever the result code says, so it matches the count the scan left in the request.
    context.ReleaseDeviceTable();
    request.foundCount = 0;
    const int result = operationExchanges().scan(context, request);
    context.DeviceCount = request.foundCount;
    return postEnd(request, result);
}

int WriteConfigThread(ExchangeContext &context, ProcessRequest &request)
{
    // Without an entry there is nothing to write; the exchange would have no block.
    if (!request.device)
        return postEnd(request, RESULT_FAILED);
    context.timing().sleep(BeforeWriteMsec);
    const int result = operationExchanges().writeConfig(context, *request.device);
    // This pause also follows a failed write, so the end is reported no sooner than 1.5 seconds
    // after the exchange.
    context.timing().sleep(AfterWriteMsec);
    return postEnd(request, result);
}

int FirmwareThread(ExchangeContext &context, ProcessRequest &request)
{
    // Missing data is refused only together with a positive size; a null pointer with size 0 goes
    // on to the exchange.
    if (!request.device || (!request.firmwareData && request.firmwareSize > 0))
        return postEnd(request, RESULT_FAILED);
    const int result = operationExchanges().updateFirmware(
        context, *request.device, request.hWnd, request.firmwareData, request.firmwareSize);
    context.timing().sleep(AfterExchangeMsec);
    return postEnd(request, result);
}

int PinMonitorThread(ExchangeContext &context, ProcessRequest &request)
{
    if (!request.device)
        return postEnd(request, RESULT_FAILED);
    const int result = operationExchanges().monitorPins(context, *request.device, request.hWnd);
    context.timing().sleep(AfterExchangeMsec);
    return postEnd(request, result);
}

int FactoryResetThread(ExchangeContext &context, ProcessRequest &request)
{
    // A reset without an entry goes out by broadcast to the request's MAC address.
    const int result = operationExchanges().factoryReset(context, request.device, request);
    return postEnd(request, result);
}

// The caller has to check for null before calling the result.
OperationWorker operationWorker(int operation)
{
    switch (operation) {
    case OP_SEARCH:
        return SearchThread;
    case OP_WRITE_CONFIG:
        return WriteConfigThread;
    case OP_FIRMWARE:
        return FirmwareThread;
    case OP_PIN_MONITOR:
        return PinMonitorThread;
    case OP_FACTORY_RESET:
        return FactoryResetThread;
    default:
        return nullptr;
    }
}
