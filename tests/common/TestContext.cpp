/*
 * Holds the program's one exchange context, built at first use.
 */
#include "TestContext.h"

ExchangeContext &testContext()
{
    static ExchangeContext context;
    return context;
}
