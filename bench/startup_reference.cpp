// The yardstick of the start-up benchmark: a bare Qt Widgets dialog with two Japanese
// labels in the font family given as the first argument (the one the tool resolves),
// stopped after its first paint by the same hook as the tool.

#include "gui/app/FirstPaintExit.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    FirstPaintExit::installIfRequested();

    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("reference"));
    auto *layout = new QVBoxLayout(&dialog);
    for (const QString &text : {QStringLiteral("NQ48の検索"), QStringLiteral("ネットワーク設定")}) {
        auto *label = new QLabel(text, &dialog);
        if (argc > 1)
            label->setFont(QFont(QString::fromLocal8Bit(argv[1])));
        layout->addWidget(label);
    }
    dialog.exec();
    return 0;
}
