#pragma once

#include "core/protocol/ExchangeContext.h"

// The exchange context of this test program, made by the test as the application and
// nq48ctl make theirs: the exchanges, the runner and the windows under test share it.
ExchangeContext &testContext();
