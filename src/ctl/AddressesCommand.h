#pragma once

#include "CtlCommand.h"

// nq48ctl addresses CSV: each unit of the sheet gets its row's address, mask, gateway
// and port, as a fixed address (the commissioning of new units).
class AddressesCommand final : public CtlCommand
{
public:
    AddressesCommand();
    int run(CtlSession &session, const QStringList &arguments) override;
};
