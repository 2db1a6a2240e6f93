#pragma once

#include "CtlCommand.h"

// nq48ctl journal: what this user's tool and nq48ctl did to units, oldest first; with
// --mac only that unit's entries.
class JournalCommand final : public CtlCommand
{
public:
    JournalCommand();

    int run(CtlSession &session, const QStringList &arguments) override;
};
