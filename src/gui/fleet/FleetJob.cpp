/*
 * Reports zero units done, then runs the body and passes on its counts.
 */
#include "FleetJob.h"

#include "core/protocol/OperationObserver.h"

int FleetJob::exchange(ExchangeContext &context, OperationObserver &observer)
{
    observer.progress(0, m_units);
    return m_body(context, [&observer, this](int done) { observer.progress(done, m_units); });
}
