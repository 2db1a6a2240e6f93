/*
 * Checks the three pages acting together through DevicePages: a block is loaded, line edits are
 * changed by control id, then StoreToBlock or isModified runs and the bytes are compared with the
 * original. The tests that edit use a PageWindow, where the pages already exist, while the last
 * one constructs DevicePages itself to watch the later pages being built. Refusals are read back
 * with takeRefusals, which must find nothing here because no test asks for errors to be reported.
 */
#include "PageFixture.h"
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "pages/DevicePages.h"
#include "pages/DlgNetwork.h"
#include "pages/DlgOption.h"
#include "pages/DlgSerial.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/res/NetworkPageTemplate.h"
#include "widgets/res/OptionPageTemplate.h"
#include "widgets/res/SerialPageTemplate.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using B = DeviceInfoBlock;
using Page = DevicePages::Page;
using PageFixture::baseBlock;
using PageFixture::entryWith;
using PageFixture::patched;

// addColumn and QFETCH pass Page through Qt's meta-type system.
Q_DECLARE_METATYPE(Page)

namespace {
QLineEdit *edit(QWidget *page, int id)
{
    return DialogBuilder::find<QLineEdit>(page, id);
}
} // namespace

class TestDevicePages : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        TestSupport::clearSettings();
        m_seams.scriptMessageBoxes();
    }
    // QVERIFY returns from the test function at once on failure, so the reset sits here, where
    // QTest runs it in either case.
    void cleanup() { m_seams.reset(); }

    void refusalRollsBackEveryPage_data();
    void refusalRollsBackEveryPage();
    void isModifiedLeavesTheBlock();
    void laterPagesTakeTheSetsState();

private:
    WidgetSeams m_seams;
};

// The network page stores a new port before the later page refuses: the block is as it
// was, and the result names the page that refused.
void TestDevicePages::refusalRollsBackEveryPage_data()
{
    QTest::addColumn<Page>("refusing");
    QTest::newRow("serial") << Page::Serial;
    QTest::newRow("option") << Page::Option;
}

void TestDevicePages::refusalRollsBackEveryPage()
{
    QFETCH(Page, refusing);
    PageWindow window;
    DevicePages &pages = window.pages();
    const QByteArray original = baseBlock();
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    // 81 is valid and differs from the loaded port, so the network page has a change to write that
    // must then be undone.
    edit(pages.network(), IDC_NET_LOCAL_PORT)->setText(QStringLiteral("81"));
    if (refusing == Page::Serial)
        edit(pages.serial(), IDC_SER_SIZE)->setText(QStringLiteral("300"));
    else
        edit(pages.option(), IDC_OPT_DISCONNECT_TIME)->setText(QStringLiteral("70000"));

    const DevicePages::StoreResult stored = pages.StoreToBlock(entry, false);
    QVERIFY(!stored);
    QVERIFY(stored.refusedBy == refusing);
    COMPARE_BLOCK(entry.block.bytes(), original);
    QVERIFY(takeRefusals().isEmpty());
}

void TestDevicePages::isModifiedLeavesTheBlock()
{
    PageWindow window;
    DevicePages &pages = window.pages();
    const QByteArray original = baseBlock();
    DeviceEntry entry = entryWith(original);
    pages.LoadFromBlock(entry);
    QVERIFY(!pages.isModified(entry));

    edit(pages.network(), IDC_NET_LOCAL_PORT)->setText(QStringLiteral("81"));
    QVERIFY(pages.isModified(entry));
    COMPARE_BLOCK(entry.block.bytes(), original);

    // A field the pages refuse counts as an edit, and nothing is shown for it.
    edit(pages.network(), IDC_NET_LOCAL_PORT)->setText(QStringLiteral("10001"));
    // The port is back at its loaded 10001, so the refused 300 is the only thing left that can
    // count as an edit.
    edit(pages.serial(), IDC_SER_SIZE)->setText(QStringLiteral("300"));
    QVERIFY(pages.isModified(entry));
    COMPARE_BLOCK(entry.block.bytes(), original);
    QVERIFY(takeRefusals().isEmpty());

    // A block that is not valid takes nothing.
    edit(pages.serial(), IDC_SER_SIZE)->setText(QStringLiteral("32"));
    // With 10001 and 32 each edit shows its loaded value again, so even this full-size block
    // counts as unmodified.
    QVERIFY(!pages.isModified(entry));
    const DeviceEntry empty;
    QVERIFY(!pages.isModified(empty));
    QVERIFY(!pages.isModified(entryWith(original.left(B::Size - 1))));
}

// The serial and option pages, built after the mode and the enabled state were set, take
// both; the network page, built at once, already has them.
void TestDevicePages::laterPagesTakeTheSetsState()
{
    QWidget window;
    QWidget *holders[3] = {};
    for (QWidget *&holder : holders) {
        holder = new QWidget(&window);
        new QVBoxLayout(holder);
    }
    DevicePages pages(holders[0], holders[1], holders[2]);
    // Only the network page exists after construction.
    QVERIFY(!window.findChild<DlgSerial *>());
    QVERIFY(!window.findChild<DlgOption *>());
    QSignalSpy built(&pages, &DevicePages::pagesBuilt);

    pages.EnableControls(false);
    pages.setExtendedMode(true);
    QVERIFY(pages.extendedMode());
    QVERIFY(pages.network()->extendedMode());
    // The window is never shown, so isVisible would be false for every control; isHidden tells
    // whether the control itself was hidden.
    QVERIFY(!pages.network()->controlWidget(IDC_NET_UDP_MODE)->isHidden());

    // The first call to serial() builds the page and emits pagesBuilt.
    DlgSerial *serial = pages.serial();
    QCOMPARE(built.count(), 1);
    QCOMPARE(serial->parentWidget(), holders[1]);
    QCOMPARE(holders[1]->layout()->indexOf(serial), 0);
    QCOMPARE(pages.option()->parentWidget(), holders[2]);
    QVERIFY(serial->extendedMode());
    QVERIFY(!serial->controlWidget(IDC_SER_DEBUG_MODE)->isHidden());
    QVERIFY(!serial->controlWidget(IDC_SER_TIME)->isEnabled());
    QVERIFY(pages.option()->extendedMode());
    QVERIFY(!pages.option()->controlWidget(IDC_OPT_CONNECT_PASSWORD)->isHidden());
    QVERIFY(!pages.option()->controlWidget(IDC_OPT_DISCONNECT_TIME)->isEnabled());

    // Once the pages exist, ensureBuilt must neither signal again nor create a second DlgSerial.
    pages.ensureBuilt();
    QCOMPARE(built.count(), 1);
    QCOMPARE(window.findChildren<DlgSerial *>().size(), 1);
}

QTEST_MAIN(TestDevicePages)
#include "tst_devicepages.moc"
