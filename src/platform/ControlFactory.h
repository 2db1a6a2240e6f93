#pragma once

#include <QString>

#include <functional>

class QWidget;

// Creates the project's own controls by class name for the dialog builder
// (ControlKind::Custom with ControlTemplate::className). "CStaticEx" is known from the
// start; other controls register themselves, either by calling registerKind() before
// the first dialog that uses them is built, or with a Registration object in their
// own .cpp:
//
//     static const ControlFactory::Registration registration(
//         QStringLiteral("CMACAddrEdit"), [](QWidget *parent) { return new CMACAddrEdit(parent);
//         });
//
// (A static library only links that .cpp when something else in it is used, which a
// dialog that reads the control does.)
class ControlFactory
{
public:
    // Returns a new widget owned by parent.
    using Creator = std::function<QWidget *(QWidget *parent)>;

    struct Registration
    {
        Registration(const QString &className, Creator creator);
    };

    // A later registration of the same name replaces the earlier one.
    static void registerKind(const QString &className, Creator creator);
    static bool isRegistered(const QString &className);
    // Null for a name nobody registered.
    static QWidget *create(const QString &className, QWidget *parent);
};
