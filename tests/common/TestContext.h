#pragma once

#include "core/protocol/ExchangeContext.h"

// The exchange context of this test program, made by the test as the application and
// nq48ctl make theirs: the exchanges, the runner and the windows under test share it.
// The seams guard (CoreSeams) makes it new again when it resets.
ExchangeContext &testContext();
