#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <memory>

// Every message box of the tool goes through here. Boxes raised by a window carry
// the application title; the plain application box carries the program name.
// Tests switch on scripted mode: nothing is shown, answers come from a queue and
// every request is recorded.
class MessageBoxService
{
public:
    struct Request
    {
        QString caption;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    // A box raised by a window: caption m_strAppTitle.
    static QMessageBox::StandardButton
    windowBox(QWidget *parent, const QString &text, QMessageBox::Icon icon,
              QMessageBox::StandardButtons buttons = QMessageBox::Ok,
              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // The plain application box: caption is the program name.
    static QMessageBox::StandardButton
    appBox(const QString &text, QMessageBox::Icon icon,
           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
           QWidget *parent = nullptr);
    static QMessageBox::StandardButton show(QWidget *parent, const Request &request);
    // The box show() runs, not yet shown: its buttons carry the tool's own texts (in
    // Japanese those a Japanese desktop shows), whatever Qt translations are installed.
    static std::unique_ptr<QMessageBox> createBox(QWidget *parent, const Request &request);
    // The text of a standard button in the tool's language, with its mnemonic where
    // Windows gives one ("はい(&Y)", "&Yes"); empty for a button without one.
    static QString buttonText(QMessageBox::StandardButton button);

    static void setAppTitle(const QString &title);
    static QString appTitle();
    static QString programName();

    // Test hooks.
    static void setScripted(bool scripted);
    static bool isScripted();
    // Answers given in order; with none queued the default button (or the first) answers.
    static void queueAnswer(QMessageBox::StandardButton answer);
    static QList<Request> takeShown();
};
