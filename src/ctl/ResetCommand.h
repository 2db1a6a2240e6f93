#pragma once

#include "CtlCommand.h"

#include "core/net/MacAddress.h"

// nq48ctl reset MAC: returns a unit to its factory settings without a search first.
class ResetCommand final : public CtlCommand
{
public:
    ResetCommand();

    QList<QCommandLineOption> options() const override;
    int run(CtlSession &session, const QStringList &arguments) override;

private:
    // Returns the result code.
    static int factoryReset(CtlSession &session, const MacAddress &mac);

    QCommandLineOption m_yesOption;
};
