/*
 * Gets the path of one existing file from a modal Qt dialog or, in scripted mode, from a queue of
 * prepared answers. The mode, the answers and the recorded requests are shared by the whole
 * process. setScripted() empties both lists, so it has to run before queueAnswer().
 */
#include "FileDialogService.h"

#include <QFileDialog>
#include <QQueue>

namespace {
bool scriptedMode = false;
QQueue<QString> answers;
QList<FileDialogService::Request> shownRequests;
} // namespace

QString FileDialogService::getOpenFileName(QWidget *parent, const Request &request)
{
    if (scriptedMode) {
        // Recorded before an answer is taken, so a request that ends as cancelled is in
        // takeShown() too.
        shownRequests.append(request);
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
    QFileDialog dialog(parent, request.title, request.directory, request.filter);
    dialog.setObjectName(QStringLiteral("openFileDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

void FileDialogService::setScripted(bool scripted)
{
    scriptedMode = scripted;
    // Cleared when switching off as well, so one test's leftovers don't reach the next.
    answers.clear();
    shownRequests.clear();
}

bool FileDialogService::isScripted()
{
    return scriptedMode;
}

void FileDialogService::queueAnswer(const QString &path)
{
    answers.enqueue(path);
}

QList<FileDialogService::Request> FileDialogService::takeShown()
{
    return std::exchange(shownRequests, {});
}
