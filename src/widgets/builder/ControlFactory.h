#pragma once

#include <QString>

#include <functional>

class QWidget;

// Creates the project's own controls by class name for the dialog builder
// (ControlKind::Custom with ControlTemplate::className). The project's controls are
// known from the start; registerKind() adds others, such as a test's stand-ins.
class ControlFactory
{
public:
    // Returns a new widget owned by parent.
    using Creator = std::function<QWidget *(QWidget *parent)>;

    // A later registration of the same name replaces the earlier one.
    static void registerKind(const QString &className, Creator creator);
    static bool isRegistered(const QString &className);
    // Null for a name nobody registered.
    static QWidget *create(const QString &className, QWidget *parent);
};
