#pragma once

#include <QtGlobal>
#include <functional>

class QObject;
class ExchangeContext;
struct DeviceEntry;
struct ProcessRequest;

// The device exchanges that the operation workers run. The real ones by default;
// tests put their own in place to drive the progress dialog without a device.
struct OperationExchanges
{
    std::function<int(ExchangeContext &, ProcessRequest &)> scan;
    std::function<int(ExchangeContext &, DeviceEntry &)> writeConfig;
    std::function<int(ExchangeContext &, DeviceEntry &, QObject *, const quint8 *, qint32)>
        updateFirmware;
    std::function<int(ExchangeContext &, DeviceEntry &, QObject *)> monitorPins;
    std::function<int(ExchangeContext &, DeviceEntry *, ProcessRequest &)> factoryReset;

    static OperationExchanges real();
};

// nullptr restores the real exchanges. Change them only while no worker runs; the
// exchanges must outlive every worker that uses them.
void setOperationExchanges(const OperationExchanges *exchanges);
const OperationExchanges &operationExchanges();
