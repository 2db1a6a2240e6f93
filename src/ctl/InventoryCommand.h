#pragma once

#include "CtlCommand.h"

#include <QJsonObject>

// nq48ctl inventory save FILE records the units that answer; inventory check FILE
// compares a fresh search with such a record and ends with ExitDiffers when anything
// differs.
class InventoryCommand final : public CtlCommand
{
public:
    // Not a result code (those go up to 19) and not 1 or 2.
    static constexpr int ExitDiffers = 10;

    InventoryCommand();

    QString argumentError(const QStringList &arguments) const override;
    int run(CtlSession &session, const QStringList &arguments) override;

    // The differences of InventoryFile::compare as text, one line each.
    static QStringList differenceLines(const QJsonObject &report);

private:
    int save(CtlSession &session, const QString &path);
    int check(CtlSession &session, const QString &path);
};
