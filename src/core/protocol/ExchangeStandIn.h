#pragma once

class DeviceOperation;
class ExchangeContext;
class OperationObserver;

// Runs an operation's exchange in its place, when the context names one: tests drive the
// progress dialog, the commands and nq48ctl with it and no device. DeviceOperation::run()
// still takes its pauses and does its own table work around the stand-in.
class ExchangeStandIn
{
public:
    virtual ~ExchangeStandIn() = default;
    // Returns the result code the exchange would have returned.
    virtual int exchange(DeviceOperation &operation, ExchangeContext &context,
                         OperationObserver &observer) = 0;
};
