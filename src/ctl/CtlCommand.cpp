/*
 * Derives both the usage text and the expected argument count of a command from its one string of
 * argument names.
 */
#include "CtlCommand.h"

CtlCommand::CtlCommand(QString name, QString argumentNames, QString description)
    : m_name(std::move(name)), m_argumentNames(std::move(argumentNames)),
      m_description(std::move(description))
{}

QString CtlCommand::usage() const
{
    return m_argumentNames.isEmpty() ? m_name : m_name + QLatin1Char(' ') + m_argumentNames;
}

QString CtlCommand::argumentError(const QStringList &arguments) const
{
    // "MAC" gives one expected argument; an empty string gives none, because empty parts are
    // skipped.
    const qsizetype expected = m_argumentNames.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
    if (arguments.size() == expected)
        return QString();
    return QStringLiteral("wrong number of arguments for %1 (see --help)").arg(m_name);
}
