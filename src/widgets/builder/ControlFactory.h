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

    // Adds a kind for the rest of the process. The project's own kinds stay as they are:
    // false, and nothing changes, for one of their names. A later registration of any
    // other name replaces the earlier one.
    static bool registerKind(const QString &className, Creator creator);
    static bool isRegistered(const QString &className);
    // Null for a name nobody registered.
    static QWidget *create(const QString &className, QWidget *parent);
};
