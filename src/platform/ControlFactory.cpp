/*
 * Keeps one process-wide table from class name to creator function, which registration fills and
 * create() searches.
 */
#include "ControlFactory.h"

#include "controls/CStaticEx.h"

#include <QHash>

namespace {
// The table is built on first use, so a Registration object that runs during static initialisation
// in another file still finds it ready.
QHash<QString, ControlFactory::Creator> &creators()
{
    static QHash<QString, ControlFactory::Creator> table{
        {QStringLiteral("CStaticEx"), [](QWidget *parent) { return new CStaticEx(parent); }},
    };
    return table;
}
} // namespace

ControlFactory::Registration::Registration(const QString &className, Creator creator)
{
    registerKind(className, std::move(creator));
}

void ControlFactory::registerKind(const QString &className, Creator creator)
{
    creators().insert(className, std::move(creator));
}

bool ControlFactory::isRegistered(const QString &className)
{
    return creators().contains(className);
}

QWidget *ControlFactory::create(const QString &className, QWidget *parent)
{
    const auto it = creators().constFind(className);
    return it == creators().constEnd() ? nullptr : (*it)(parent);
}
