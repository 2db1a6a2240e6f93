#pragma once

#include "widgets/builder/DialogBuilder.h"

#include <QAbstractButton>
#include <QDialog>

#include <functional>

namespace DialogTestSupport {
// Runs exec() with the actions queued into its event loop (they start once the dialog
// shows). A dialog that the actions leave open is closed after a while with -1, so a
// failing test cannot hang.
int runModal(QDialog &dialog, const std::function<void()> &actions);

// The control of a template id; warns when there is none.
template <class T> T *ctl(const QWidget &dialog, int id)
{
    T *widget = DialogBuilder::find<T>(&dialog, id);
    if (!widget)
        qWarning("no control %d", id);
    return widget;
}

inline void click(const QWidget &dialog, int id)
{
    if (auto *button = ctl<QAbstractButton>(dialog, id))
        button->click();
}
} // namespace DialogTestSupport
