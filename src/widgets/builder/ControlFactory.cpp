/*
 * Looks up widget creators by class name in a hash shared by the whole process. That hash starts
 * as a copy of a constant table; registration checks the constant table before it writes to the
 * copy, so built-in names keep their creators, while lookup and creation read the copy alone.
 */
#include "ControlFactory.h"

#include "widgets/controls/CMACAddrEdit.h"
#include "widgets/controls/CStaticEx.h"

#include <QHash>
#include <QSpinBox>

namespace {
const QHash<QString, ControlFactory::Creator> &builtInKinds()
{
    static const QHash<QString, ControlFactory::Creator> table{
        {QStringLiteral("CStaticEx"), [](QWidget *parent) { return new CStaticEx(parent); }},
        {QStringLiteral("CMACAddrEdit"), [](QWidget *parent) { return new CMACAddrEdit(parent); }},
        {QStringLiteral("QSpinBox"), [](QWidget *parent) { return new QSpinBox(parent); }},
    };
    return table;
}

QHash<QString, ControlFactory::Creator> &creators()
{
    // Built on the first call, so a registration made during static initialisation already finds
    // the built-in kinds here.
    static QHash<QString, ControlFactory::Creator> table = builtInKinds();
    return table;
}
} // namespace

bool ControlFactory::registerKind(const QString &className, Creator creator)
{
    // A dialog must not get another class for a control the product defines.
    if (builtInKinds().contains(className))
        return false;
    creators().insert(className, std::move(creator));
    return true;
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
