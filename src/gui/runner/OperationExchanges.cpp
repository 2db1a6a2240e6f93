/*
 * Keeps the table of exchange functions that the workers call, reached through an atomic pointer.
 * A replacement table is not copied, only pointed to, until nullptr brings back the real one.
 */
#include "OperationExchanges.h"

#include "core/protocol/Exchanges.h"

#include <atomic>

OperationExchanges OperationExchanges::real()
{
    return {ScanNQ48, WriteConfig_NQ48, UpdateFirmware_NQ48, MonitorPins_NQ48, FactoryReset_NQ48};
}

namespace {
const OperationExchanges realExchanges = OperationExchanges::real();
std::atomic<const OperationExchanges *> currentExchanges{&realExchanges};
} // namespace

void setOperationExchanges(const OperationExchanges *exchanges)
{
    currentExchanges = exchanges ? exchanges : &realExchanges;
}

const OperationExchanges &operationExchanges()
{
    return *currentExchanges.load();
}
