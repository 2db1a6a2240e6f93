#pragma once

#include "CtlCommand.h"

// nq48ctl search: lists the units that answer, as text or as JSON.
class SearchCommand final : public CtlCommand
{
public:
    SearchCommand();

    QList<QCommandLineOption> options() const override;
    int run(CtlSession &session, const QStringList &arguments) override;

private:
    QCommandLineOption m_oneOption;
    QCommandLineOption m_explainOption;
};
