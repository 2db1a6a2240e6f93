/*
 * Wraps one exchange in the fixed sequence of pause, begin, exchange, end, pause and report,
 * whatever result the exchange returns.
 */
#include "DeviceOperation.h"

#include "ExchangeContext.h"
#include "ExchangeStandIn.h"
#include "OperationObserver.h"
#include "ResultCodes.h"

int DeviceOperation::run(ExchangeContext &context, OperationObserver &observer)
{
    if (!isComplete()) {
        // A refused operation skips the pauses, begin and end, but still reports, so an observer
        // waiting for the end gets its call.
        observer.finished(RESULT_FAILED);
        return RESULT_FAILED;
    }
    if (m_beforeMsec > 0)
        context.timing().sleep(m_beforeMsec);
    begin(context);
    ExchangeStandIn *standIn = context.standIn();
    const int result =
        standIn ? standIn->exchange(*this, context, observer) : exchange(context, observer);
    end(context);
    if (m_afterMsec > 0)
        context.timing().sleep(m_afterMsec);
    observer.finished(result);
    return result;
}

void DeviceOperation::setPauses(int beforeMsec, int afterMsec)
{
    m_beforeMsec = beforeMsec;
    m_afterMsec = afterMsec;
}
