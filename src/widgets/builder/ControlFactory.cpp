#include "ControlFactory.h"

#include "widgets/controls/CMACAddrEdit.h"
#include "widgets/controls/CStaticEx.h"

#include <QHash>

namespace {
QHash<QString, ControlFactory::Creator> &creators()
{
    static QHash<QString, ControlFactory::Creator> table{
        {QStringLiteral("CStaticEx"), [](QWidget *parent) { return new CStaticEx(parent); }},
        {QStringLiteral("CMACAddrEdit"), [](QWidget *parent) { return new CMACAddrEdit(parent); }},
    };
    return table;
}
} // namespace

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
