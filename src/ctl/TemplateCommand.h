#pragma once

#include "CtlCommand.h"

#include <QJsonObject>
#include <optional>

class AddressSheet;

// nq48ctl template FILE: the settings of a backup on every unit chosen (--all, --units,
// --mac), each keeping its MAC and its address unless --addresses maps it.
class TemplateCommand final : public CtlCommand
{
public:
    TemplateCommand();
    QList<QCommandLineOption> options() const override;
    int run(CtlSession &session, const QStringList &arguments) override;

private:
    QCommandLineOption m_addressesOption;
};
