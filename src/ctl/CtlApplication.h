#pragma once

#include "CtlCommand.h"
#include "CtlSession.h"

#include <QtGlobal>

#include <QStringList>
#include <memory>
#include <vector>

// nq48ctl: the device exchanges of the configuration tool for scripts and
// administrators. Parses the command line, runs one command and returns the process
// exit status.
class ExchangeContext;

class CtlApplication final
{
public:
    // The context outlives the application object.
    explicit CtlApplication(ExchangeContext &context);
    Q_DISABLE_COPY_MOVE(CtlApplication)

    int run(const QStringList &arguments);

private:
    CtlCommand *command(const QString &name) const;

    CtlSession m_session;
    std::vector<std::unique_ptr<CtlCommand>> m_commands;
};
