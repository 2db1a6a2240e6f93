#pragma once

#include <QList>
#include <QString>
#include <memory>

class QFileDialog;
class QWidget;

// The file-open dialog of the tool. Tests switch on scripted mode: nothing is shown,
// the chosen path comes from a queue (an empty one cancels) and every request is
// recorded.
class FileDialogService
{
public:
    struct Request
    {
        QString title;
        QString directory;
        QString fileName;      // pre-filled name, may be a pattern
        QString filter;        // "description (pattern)"
        QString defaultSuffix; // appended to a typed name without one
    };

    // The path of an existing file, or an empty text when the user cancelled.
    static QString getOpenFileName(QWidget *parent, const Request &request);
    // The path to write to (the file may exist: the dialog has asked whether to replace
    // it), or an empty text when the user cancelled.
    static QString getSaveFileName(QWidget *parent, const Request &request);
    // An existing folder, or an empty text when the user cancelled.
    static QString getExistingDirectory(QWidget *parent, const Request &request);
    // The dialog getOpenFileName() runs, not yet shown: the platform's own file dialog
    // where it has one, else Qt's, whose columns then fit their texts.
    static std::unique_ptr<QFileDialog> createDialog(QWidget *parent, const Request &request);

    // Test hooks.
    static void setScripted(bool scripted);
    static bool isScripted();
    // Paths answered in order, to every kind of request; with none queued the dialog is
    // cancelled.
    static void queueAnswer(const QString &path);
    static QList<Request> takeShown();
};
