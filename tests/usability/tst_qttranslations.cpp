/*
 * Runs the tool's start-up once and then checks that texts supplied by Qt come out in Japanese.
 * initTestCase() calls InitInstance() on a local app object, and the translations it sets up must
 * outlast that object, because the later tests look texts up after it is gone. One test asks the
 * translator directly, by context and source text; the other opens the firmware file dialog and
 * reads its buttons, labels and column widths.
 */
#include "TestSupport.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "widgets/platform/FileDialogService.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

// The Japanese UI shows Qt's own texts in Japanese from the start-up on: the file dialog,
// the standard buttons, a line edit's menu.
class TestQtTranslations : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestSupport::clearSettings();
        // Before start-up the lookup gives the English source back, so the Japanese found later
        // must come from InitInstance().
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        NQ48ConfigToolApp app;
        // The factory returns a null dialog and the socket step merely reports success, so
        // start-up runs without a main window.
        app.setMainWindowFactory([](NQ48ConfigToolApp &) { return std::unique_ptr<QDialog>(); });
        app.setSocketStartup([] { return true; });
        app.setInstanceName(QStringLiteral("tst_qttranslations"));
        QCOMPARE(app.InitInstance(), 0);
    }

    void qtTextsAreJapanese_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("japanese");
        QTest::newRow("standard button")
            << QByteArray("QPlatformTheme") << QByteArray("Cancel") << QStringLiteral("キャンセル");
        QTest::newRow("file dialog") << QByteArray("QFileDialog") << QByteArray("File &name:")
                                     << QStringLiteral("ファイル名(&N):");
        QTest::newRow("line edit menu")
            << QByteArray("QLineEdit") << QByteArray("&Undo") << QStringLiteral("元に戻す(&U)");
    }
    void qtTextsAreJapanese()
    {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QString, japanese);
        // A missing translation returns the source text, so it fails here as English against
        // Japanese.
        QCOMPARE(QCoreApplication::translate(context.constData(), source.constData()), japanese);
    }

    // Qt's own file dialog (offscreen has no platform one): Japanese, and its columns whole.
    void firmwareFileDialog()
    {
        QTemporaryDir folder;
        // The name matches the nq48_*.bin filter, which gives the dialog a row to measure.
        QFile file(folder.filePath(QStringLiteral("nq48_v130.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("NQ48");
        file.close();
        const std::unique_ptr<QFileDialog> dialog = FileDialogService::createDialog(
            nullptr, {QStringLiteral("ファームウェアファイルの選択"), folder.path(),
                      QStringLiteral("nq48_*.bin"),
                      QStringLiteral("NQ48 firm data file (nq48_*.bin)"), QStringLiteral("bin")});
        QVERIFY(!dialog->testOption(QFileDialog::DontUseNativeDialog));
        auto *model = dialog->findChild<QFileSystemModel *>();
        auto *view = dialog->findChild<QTreeView *>();
        // A native dialog has no QFileSystemModel child. Under Wine that skips the test; elsewhere
        // the next check fails.
        if (TestSupport::underWine() && !model)
            QSKIP("the platform's own file dialog, whose texts are the desktop's");
        QVERIFY(model && view);
        // The spy is attached before any events run, so the folder's load signal cannot slip past
        // it.
        QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QTRY_VERIFY(!loaded.isEmpty());
        QCoreApplication::processEvents();

        QStringList buttons;
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            buttons << button->text();
        QVERIFY2(buttons.contains(QStringLiteral("キャンセル")), qPrintable(buttons.join(u'|')));
        QStringList labels;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            labels << label->text();
        QVERIFY2(labels.contains(QStringLiteral("ファイル名(&N):")), qPrintable(labels.join(u'|')));

        // The lookup by full path is valid only once the model knows the file, hence the wait for
        // directoryLoaded.
        const QModelIndex name = model->index(file.fileName());
        QVERIFY(name.isValid());
        const QHeaderView *header = view->header();
        for (int column = 0; column < header->count(); ++column) {
            const QString text = model->index(name.row(), column, name.parent()).data().toString();
            const QString title = model->headerData(column, Qt::Horizontal).toString();
            // The wider of cell and title decides: a 90 px text under a 60 px title needs a
            // section of at least 90 px.
            const int needed = qMax(view->fontMetrics().horizontalAdvance(text),
                                    header->fontMetrics().horizontalAdvance(title));
            QVERIFY2(header->sectionSize(column) >= needed,
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(title)
                                    .arg(header->sectionSize(column))
                                    .arg(needed)));
        }
    }
};

QTEST_MAIN(TestQtTranslations)
#include "tst_qttranslations.moc"
