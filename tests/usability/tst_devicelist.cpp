#include "GuiSeams.h"
#include "TestSupport.h"
#include "UsabilityWindows.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/res/MainWindowTemplate.h"

#include <QDialog>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTest>

// The device list after a search of two units: its columns fit the list at the chosen
// font, at scale 1 and (as tst_devicelist_x1.5) 1.5.
class TestDeviceList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestSupport::clearSettings();
        NQ48ConfigToolApp app;
        app.setMainWindowFactory([](NQ48ConfigToolApp &) { return std::unique_ptr<QDialog>(); });
        app.setSocketStartup([] { return true; });
        app.setInstanceName(QStringLiteral("tst_devicelist"));
        QCOMPARE(app.InitInstance(), 0);
        UsabilityWindows::setUp(m_seams);
    }

    void columnsFitTheList()
    {
        auto window = UsabilityWindows::find(QStringLiteral("main window")).make();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        auto *list = DialogBuilder::find<QTableWidget>(window.get(), IDC_DEVICE_LIST);
        QVERIFY(list);
        QCOMPARE(list->rowCount(), 2);
        QTRY_VERIFY(!list->horizontalScrollBar()->isVisible());
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);

        const QHeaderView *header = list->horizontalHeader();
        const int viewport = list->viewport()->width();
        // The last column reaches the list's right edge, and no further.
        QCOMPARE(header->sectionViewportPosition(2) + header->sectionSize(2), viewport);
        QVERIFY(header->sectionSize(2) > 0);

        // Every MAC address and every title whole, not elided. A cell's text keeps the
        // style's focus frame margin and one pixel clear on either side.
        const int margins =
            2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        for (int column = 0; column < 2; ++column) {
            const int room = header->sectionSize(column);
            const QString title = list->horizontalHeaderItem(column)->text();
            QVERIFY2(header->sectionSizeHint(column) <= room, qPrintable(title));
            for (int row = 0; row < list->rowCount(); ++row) {
                const QString text = list->item(row, column)->text();
                const int needed = list->fontMetrics().horizontalAdvance(text) + margins;
                QVERIFY2(needed <= room,
                         qPrintable(QStringLiteral("%1: %2 > %3").arg(text).arg(needed).arg(room)));
            }
        }
    }

private:
    GuiSeams m_seams;
};

QTEST_MAIN(TestDeviceList)
#include "tst_devicelist.moc"
