#include "FileDialogService.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QQueue>
#include <QTreeView>

namespace {
bool scriptedMode = false;
QQueue<QString> answers;
QList<FileDialogService::Request> shownRequests;
// Qt's own dialog sized its columns for English and a short date: the type and the date
// of a file were cut off. Once a folder is read, they take the width of their texts and
// the names the rest.
void fitColumns(QFileDialog &dialog)
{
    auto *model = dialog.findChild<QFileSystemModel *>();
    auto *view = dialog.findChild<QTreeView *>();
    if (!model || !view)
        return; // the platform's own dialog
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
        QHeaderView *header = view->header();
        int others = 0;
        for (int column = 1; column < header->count(); ++column) {
            view->resizeColumnToContents(column);
            others += header->sectionSize(column);
        }
        view->resizeColumnToContents(0);
        const int name = header->sectionSize(0);
        header->resizeSection(0, qMax(name, view->viewport()->width() - others));
    });
}
} // namespace

QString FileDialogService::getOpenFileName(QWidget *parent, const Request &request)
{
    if (scriptedMode) {
        shownRequests.append(request);
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
    const std::unique_ptr<QFileDialog> dialog = createDialog(parent, request);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString FileDialogService::getSaveFileName(QWidget *parent, const Request &request)
{
    if (scriptedMode) {
        shownRequests.append(request);
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
    const std::unique_ptr<QFileDialog> dialog = createDialog(parent, request);
    dialog->setObjectName(QStringLiteral("saveFileDialog"));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog->selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QString FileDialogService::getExistingDirectory(QWidget *parent, const Request &request)
{
    if (scriptedMode) {
        shownRequests.append(request);
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
    const std::unique_ptr<QFileDialog> dialog = createDialog(parent, request);
    dialog->setObjectName(QStringLiteral("folderDialog"));
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList folders = dialog->selectedFiles();
    return folders.isEmpty() ? QString() : folders.first();
}

std::unique_ptr<QFileDialog> FileDialogService::createDialog(QWidget *parent,
                                                             const Request &request)
{
    auto dialog =
        std::make_unique<QFileDialog>(parent, request.title, request.directory, request.filter);
    dialog->setObjectName(QStringLiteral("openFileDialog"));
    // The platform's own dialog where it has one (Windows, a desktop with a Qt platform
    // theme that offers one): its texts are the desktop's language.
    dialog->setOption(QFileDialog::DontUseNativeDialog, false);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog->selectFile(request.fileName);
    fitColumns(*dialog);
    return dialog;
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
