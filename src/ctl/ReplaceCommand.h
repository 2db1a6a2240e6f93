#pragma once

#include "CtlCommand.h"

// nq48ctl replace OLD NEW --from FILE: the new unit takes the old one's place, with the
// settings a backup or an inventory recorded of it, address included.
class ReplaceCommand final : public CtlCommand
{
public:
    ReplaceCommand();
    QList<QCommandLineOption> options() const override;
    int run(CtlSession &session, const QStringList &arguments) override;

private:
    QCommandLineOption m_fromOption;
};
