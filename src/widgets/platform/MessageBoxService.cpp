/*
 * Turns a request for a message box into the button that answered it. The two box calls differ in
 * caption and parent, and both pass a Request to show(), which either runs a real QMessageBox or,
 * in scripted mode, answers at once. Title, mode, queued answers and recorded requests are
 * file-level state shared by the static methods. Scripted mode has to be set before answers are
 * queued, because setting it empties the queue.
 */
#include "MessageBoxService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QQueue>

namespace {
// Empty until setAppTitle() runs; a window box raised before that has an empty caption.
QString appTitleText;
bool scriptedMode = false;
QQueue<QMessageBox::StandardButton> answers;
QList<MessageBoxService::Request> shownRequests;

// Goes by the lowest set bit, not by the order on screen: Yes|No (0x4000 and 0x10000) gives Yes,
// Retry|Cancel gives Retry. An empty set gives NoButton.
QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    for (int bit = 0; bit < 32; ++bit) {
        // The unsigned 1 keeps the shift defined up to bit 31.
        const auto button = static_cast<QMessageBox::StandardButton>(1u << bit);
        if (buttons.testFlag(button))
            return button;
    }
    return QMessageBox::NoButton;
}
} // namespace

QMessageBox::StandardButton MessageBoxService::windowBox(QWidget *parent, const QString &text,
                                                         QMessageBox::Icon icon,
                                                         QMessageBox::StandardButtons buttons,
                                                         QMessageBox::StandardButton defaultButton)
{
    return show(parent, {appTitle(), text, icon, buttons, defaultButton});
}

QMessageBox::StandardButton MessageBoxService::appBox(const QString &text, QMessageBox::Icon icon,
                                                      QMessageBox::StandardButtons buttons,
                                                      QMessageBox::StandardButton defaultButton,
                                                      QWidget *parent)
{
    // This can still be null, as before the first window is shown; the box then has no parent.
    if (!parent)
        parent = QApplication::activeWindow();
    return show(parent, {programName(), text, icon, buttons, defaultButton});
}

QMessageBox::StandardButton MessageBoxService::show(QWidget *parent, const Request &request)
{
    if (scriptedMode) {
        // Recorded before an answer is picked, so a request is kept whichever way it is answered.
        // A queued answer is returned without a check that the box offers that button.
        shownRequests.append(request);
        if (!answers.isEmpty())
            return answers.dequeue();
        return request.defaultButton != QMessageBox::NoButton ? request.defaultButton
                                                              : firstButton(request.buttons);
    }
    const std::unique_ptr<QMessageBox> box = createBox(parent, request);
    // The cast holds because createBox() adds standard buttons only, and for these exec() returns
    // the button's own value.
    return static_cast<QMessageBox::StandardButton>(box->exec());
}

std::unique_ptr<QMessageBox> MessageBoxService::createBox(QWidget *parent, const Request &request)
{
    auto box = std::make_unique<QMessageBox>(request.icon, request.caption, request.text,
                                             request.buttons, parent);
    // Texts may carry adapter descriptions or file names: never read them as markup.
    box->setTextFormat(Qt::PlainText);
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    for (QAbstractButton *button : box->buttons()) {
        const QString text = buttonText(box->standardButton(button));
        if (!text.isEmpty())
            button->setText(text);
    }
    return box;
}

QString MessageBoxService::buttonText(QMessageBox::StandardButton button)
{
    // As a Japanese Windows message box labels them: the letter in parentheses is the
    // button's key, which answers the box without Alt (QMessageBox takes a button's
    // mnemonic letter on its own).
    switch (button) {
    case QMessageBox::Ok:
        return QStringLiteral("OK");
    case QMessageBox::Cancel:
        // translate() returns its source text when no translation is loaded, so Japanese is the
        // fallback.
        return QCoreApplication::translate("MessageBoxService", "キャンセル");
    case QMessageBox::Yes:
        return QCoreApplication::translate("MessageBoxService", "はい(&Y)");
    case QMessageBox::No:
        return QCoreApplication::translate("MessageBoxService", "いいえ(&N)");
    case QMessageBox::Abort:
        return QCoreApplication::translate("MessageBoxService", "中止(&A)");
    case QMessageBox::Retry:
        return QCoreApplication::translate("MessageBoxService", "再試行(&R)");
    case QMessageBox::Ignore:
        return QCoreApplication::translate("MessageBoxService", "無視(&I)");
    case QMessageBox::Close:
        return QCoreApplication::translate("MessageBoxService", "閉じる");
    case QMessageBox::Help:
        return QCoreApplication::translate(
            "MessageBoxService", "詳細..."); // the tool's one Help button opens a search's details
    default:
        // The empty text makes createBox() keep the label Qt gave the button.
        return {};
    }
}

void MessageBoxService::setAppTitle(const QString &title)
{
    appTitleText = title;
}

QString MessageBoxService::appTitle()
{
    return appTitleText;
}

QString MessageBoxService::programName()
{
    return QStringLiteral("NQ48ConfigTool");
}

void MessageBoxService::setScripted(bool scripted)
{
    scriptedMode = scripted;
    // Cleared when switching on and when switching off, so nothing carries over from one test to
    // the next; call takeShown() first if the requests are still needed.
    answers.clear();
    shownRequests.clear();
}

bool MessageBoxService::isScripted()
{
    return scriptedMode;
}

void MessageBoxService::queueAnswer(QMessageBox::StandardButton answer)
{
    answers.enqueue(answer);
}

QList<MessageBoxService::Request> MessageBoxService::takeShown()
{
    // Leaves the list empty, so each call returns only the requests since the previous one.
    return std::exchange(shownRequests, {});
}
