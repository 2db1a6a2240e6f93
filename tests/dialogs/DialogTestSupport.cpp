/*
 * Drives a modal dialog through two timers tied to it, so neither fires once the dialog is gone.
 */
#include "DialogTestSupport.h"

#include <QTest>
#include <QTimer>

int DialogTestSupport::runModal(QDialog &dialog, const std::function<void()> &actions)
{
    QTimer::singleShot(0, &dialog, [&dialog, actions] {
        QTRY_VERIFY(dialog.isVisible());
        actions();
    });
    QTimer::singleShot(5000, &dialog, [&dialog] {
        if (dialog.isVisible())
            dialog.done(-1);
    });
    return dialog.exec();
}
