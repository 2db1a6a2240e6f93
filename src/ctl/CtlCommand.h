#pragma once

#include <QtGlobal>

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class CtlSession;

// One command of nq48ctl: its name, its line in the command list of --help, its own
// options and how many arguments it takes. The run's one parser knows every option,
// so a command's own options are accepted, and ignored, with the others.
class CtlCommand
{
public:
    virtual ~CtlCommand() = default;
    Q_DISABLE_COPY_MOVE(CtlCommand)

    const QString &name() const { return m_name; }
    // "reset MAC"
    QString usage() const;
    // The text beside the usage in --help; a line break starts an indented line.
    const QString &description() const { return m_description; }
    virtual QList<QCommandLineOption> options() const { return {}; }
    // Why these arguments do not fit the command; empty when they do.
    virtual QString argumentError(const QStringList &arguments) const;

    // With the tool settings applied; returns the exit status.
    virtual int run(CtlSession &session, const QStringList &arguments) = 0;

protected:
    // argumentNames as in the usage, e.g. "MAC"; one name per argument taken.
    CtlCommand(QString name, QString argumentNames, QString description);

private:
    QString m_name;
    QString m_argumentNames;
    QString m_description;
};
