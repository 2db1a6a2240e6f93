#pragma once

#include "widgets/res/DialogTemplate.h"

class GuiSeams;

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

// Every window and page of the tool as a person meets it, each with the template it is
// built from: the main window after a search (with the pin monitor button) and the three
// pages on their own, all in extended mode, and the auxiliary dialogs. Fixture devices
// and adapters stand in; nothing reaches the network.
namespace UsabilityWindows {

struct Window
{
    QString name;
    const DialogTemplate *dialogTemplate = nullptr;
    std::function<std::unique_ptr<QWidget>()> make;
};

// Sets up the fixtures once: the seams (scripted message boxes, adapters) through the
// test's guard, which takes them and the device table away again.
void setUp(GuiSeams &seams);
QList<Window> all();
// The window of that name; one without a maker when there is none.
Window find(const QString &name);
// One data row per window, in a column "name", for a test that checks every window.
void addRows();

} // namespace UsabilityWindows
