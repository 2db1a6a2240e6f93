#pragma once

#include <QtGlobal>

class ExchangeContext;
class OperationObserver;

// One device command with its own parameters: it runs its exchange against a context
// on the calling thread and reports through an observer. An operation keeps its
// results to itself, so two of them may run at once on different units with one
// context; only the search writes to the context (its device table).
class DeviceOperation
{
public:
    DeviceOperation() = default;
    virtual ~DeviceOperation() = default;
    Q_DISABLE_COPY_MOVE(DeviceOperation)

    // The whole operation, as the runners start it: refuses at once (RESULT_FAILED) when
    // it lacks what it works on; otherwise the pause before, the exchange (the context's
    // stand-in when it has one), the pause after. Its last act is observer.finished().
    int run(ExchangeContext &context, OperationObserver &observer);

    // The exchange alone, without the pauses and the checks of run().
    virtual int exchange(ExchangeContext &context, OperationObserver &observer) = 0;

    // Fixed pauses around the exchange, taken through the context's timing; none unless
    // set. The tool's window paces its commands with them.
    void setPauses(int beforeMsec, int afterMsec);

protected:
    // False when run() is to refuse the operation.
    virtual bool isComplete() const { return true; }
    // Around the exchange in run(), also around a stand-in.
    virtual void begin(ExchangeContext &context) { Q_UNUSED(context) }
    virtual void end(ExchangeContext &context) { Q_UNUSED(context) }

private:
    int m_beforeMsec = 0;
    int m_afterMsec = 0;
};
