#include "AddressToString.h"
#include "GuiSeams.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/ExchangeStandIn.h"
#include "core/protocol/ExchangeTiming.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/PinMonitorOperation.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/protocol/WriteConfigOperation.h"
#include "gui/runner/DlgProcess.h"
#include "gui/runner/WindowMessage.h"
#include "gui/runner/WorkerThread.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/platform/UiFonts.h"
#include "widgets/res/DlgProcessTemplate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QMutex>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <atomic>
#include <memory>
#include <system_error>

namespace {

// The operations of the table rows.
enum class Kind { Search, WriteConfig, Firmware, PinMonitor, FactoryReset };

// Pauses of the workers, recorded instead of taken.
class RecordingTiming : public ExchangeTiming
{
public:
    void sleep(int msec) override
    {
        QMutexLocker lock(&m_mutex);
        m_sleeps.append(msec);
    }
    QTime localTime() override { return QTime::currentTime(); }
    QList<int> sleeps() const
    {
        QMutexLocker lock(&m_mutex);
        // Returns a copy made under the lock, so the caller's list does not change if the worker
        // records another pause. Its order is the order of the calls.
        return m_sleeps;
    }

private:
    // Guards m_sleeps, which the worker fills and the test thread reads; mutable because sleeps()
    // is const.
    mutable QMutex m_mutex;
    QList<int> m_sleeps;
};

// The content of a WindowMessage as plain data. The event itself is made at posting time, since a
// posted event belongs to Qt and cannot be used twice.
struct Posted
{
    QEvent::Type type;
    quint32 wParam;
    qint64 lParam;
};

// One exchange for every operation: posts what it is told to (to the dialog under
// test), then either returns at once or runs until the flag asks it to stop, as the
// real exchanges do.
class FakeExchange : public ExchangeStandIn
{
public:
    // Returned when the exchange runs straight through; with untilAborted set, abortedResult is
    // returned instead.
    int result = RESULT_OK;
    int abortedResult = RESULT_ABORTED;
    bool untilAborted = false;
    bool holdAfterAbort = false; // after the flag, wait for release()
    QList<Posted> messages;
    // Has to be set before the dialog runs if messages is not empty. The dialog must exist first,
    // so tests set it between construction and exec().
    QObject *target = nullptr; // where the messages go
    // Called on the worker thread, for searches alone, before anything is posted. Tests read what
    // it captured after exec() has returned.
    std::function<void(SearchOperation &)> onScan;

    // Atomic because tests look at these while the worker is still running.
    std::atomic<int> calls{0};
    std::atomic<bool> sawAbort{false};
    std::atomic<bool> returned{false};
    // What the exchange was given.
    DeviceOperation *operation = nullptr;
    // This pointer and the one above are plain: the worker writes them, and tests read them after
    // the dialog has closed.
    OperationObserver *observer = nullptr;

    // The semaphore counts, so a release that comes before the worker reaches acquire() is not
    // lost.
    void release() { m_gate.release(); }

    int exchange(DeviceOperation &given, ExchangeContext &, OperationObserver &reports) override
    {
        operation = &given;
        observer = &reports;
        if (auto *search = dynamic_cast<SearchOperation *>(&given); search && onScan)
            onScan(*search);
        // Counted before the waiting loop, so a test can wait for 1 and know that the exchange has
        // begun and, with untilAborted, is still inside.
        ++calls;
        // postEvent() may be called from any thread and takes over the new event. The dialog
        // handles the messages later, in its own event loop and in this order.
        for (const Posted &message : messages)
            QCoreApplication::postEvent(
                target, new WindowMessage(message.type, message.wParam, message.lParam));
        int code = result;
        if (untilAborted) {
            // Polls every 2 ms. Nothing but the flag ends this loop, so whoever closes the dialog,
            // the watchdog included, has to set it.
            while (testContext().AbortFlag.load() == 0)
                QThread::msleep(2);
            // Set before the gate, so that a test can tell a worker that has noticed the stop from
            // one that has finished.
            sawAbort = true;
            if (holdAfterAbort)
                m_gate.acquire();
            code = abortedResult;
        }
        // The last thing done before returning: a test that finds it true right after the dialog
        // closed knows that the dialog waited for the exchange.
        returned = true;
        return code;
    }

private:
    QSemaphore m_gate;
};

CStaticEx *textOf(const QWidget *dialog, int id)
{
    return DialogBuilder::find<CStaticEx>(dialog, id);
}

QPushButton *closeButton(const QWidget *dialog)
{
    return DialogBuilder::find<QPushButton>(dialog, IDC_OK);
}

// Finds the timer by its object name. Another name in the dialog would make this null, and the
// callers dereference it unchecked.
QTimer *animationTimer(const QObject *dialog)
{
    return dialog->findChild<QTimer *>(QStringLiteral("animationTimer"));
}

// Counts U+30FB, the katakana middle dot, and so leaves out the wide spaces that pad the text.
int dotCount(const QString &text)
{
    return int(text.count(QChar(0x30FB)));
}

// Static storage, because prepare() wraps these bytes without copying them and they must last as
// long as the operation.
const quint8 Image[5] = {1, 2, 3, 4, 5};
const MacAddress Mac{{0x00, 0x11, 0x22, 0x33, 0x44, 0x55}};

} // namespace

// The progress dialog with fake exchanges: what it hands the worker, what it shows of
// the posted messages, and when it closes.
class TestDlgProcess : public QObject
{
    Q_OBJECT

private:
    RecordingTiming *m_timing = nullptr;
    FakeExchange *m_fake = nullptr;
    DeviceEntry m_entry;
    // Owned here and not by the dialog, which works on the very same object; it must stay alive
    // until the dialog is gone.
    std::unique_ptr<DeviceOperation> m_operation;
    GuiSeams m_seams;

    // The operation of a row with every parameter set, as a caller would, kept for the
    // dialog; a unit and an image unless the row takes them away.
    DeviceOperation &prepare(int kind, bool withUnit = true, bool withImage = true)
    {
        // Not a copy: the exchange is to get these very bytes.
        const QByteArray image =
            withImage
                ? QByteArray::fromRawData(reinterpret_cast<const char *>(Image), sizeof(Image))
                : QByteArray();
        // Rows carry the kind as an int. It must come from Kind: another value would match no case
        // and leave nothing to return.
        switch (Kind(kind)) {
        case Kind::Search:
            // A search needs no unit, so withUnit and withImage have no effect here. The
            // three-letter password lets a test see the padding to eight.
            m_operation = std::make_unique<SearchOperation>(QByteArrayLiteral("abc"), true, Mac);
            break;
        case Kind::WriteConfig:
            // The default constructor leaves the operation without a unit, which is what
            // refusedStarts() needs.
            m_operation = withUnit ? std::make_unique<WriteConfigOperation>(m_entry)
                                   : std::make_unique<WriteConfigOperation>();
            break;
        case Kind::Firmware:
            // Without a unit the image is dropped too; withImage matters just for an operation
            // that has a unit.
            m_operation = withUnit ? std::make_unique<FirmwareOperation>(m_entry, image)
                                   : std::make_unique<FirmwareOperation>();
            break;
        case Kind::PinMonitor:
            m_operation = withUnit ? std::make_unique<PinMonitorOperation>(m_entry)
                                   : std::make_unique<PinMonitorOperation>();
            break;
        case Kind::FactoryReset:
            // The target comes from Mac and not from the unit, so a reset can be built with a null
            // entry.
            m_operation =
                std::make_unique<FactoryResetOperation>(Mac, withUnit ? &m_entry : nullptr, true);
            break;
        }
        return *m_operation;
    }

    static DlgProcess::Presentation presentation(int kind)
    {
        // Firmware and the pin monitor have a look of their own; search, write config and factory
        // reset share Busy.
        const DlgProcess::Look look = Kind(kind) == Kind::Firmware ? DlgProcess::Look::Transfer
                                      : Kind(kind) == Kind::PinMonitor
                                          ? DlgProcess::Look::PinMonitor
                                          : DlgProcess::Look::Busy;
        return {look, QStringLiteral("NQ48の検索中   "),
                QStringLiteral("しばらくお待ちください...")};
    }

    // exec() with the action queued to run inside it, and a watchdog that ends a
    // dialog that never closes (exec() then returns -100).
    static int execWith(DlgProcess &dialog, const std::function<void()> &action = {})
    {
        // A zero timer fires once an event loop runs, so the action finds the dialog already
        // inside exec().
        if (action)
            QTimer::singleShot(0, &dialog, action);
        // The flag is set before done() so that a fake exchange polling it can end. The dialog is
        // the timer's context object: destroying it cancels the timer, which would otherwise use a
        // dangling reference after 15 seconds. Tests that compare the return value with IDC_OK
        // then fail on -100.
        QTimer::singleShot(15000, &dialog, [&dialog] {
            testContext().AbortFlag = 1;
            dialog.done(-100);
        });
        return dialog.exec();
    }

    static bool waitForHidden(const QWidget &dialog) { return !dialog.isVisible(); }

private slots:
    void init()
    {
        TestSupport::clearSettings();
        m_timing = new RecordingTiming;
        m_seams.setTiming(m_timing);
        m_fake = new FakeExchange;
        m_seams.setExchanges(m_fake);
        // The table belongs to the shared context and would otherwise carry blocks from one test
        // into the next.
        testContext().ReleaseDeviceTable();
        m_entry = DeviceEntry{};
        testContext().AbortFlag = 1; // the dialog must clear it itself
    }

    void cleanup()
    {
        m_seams.reset();
        m_operation.reset();
        delete m_fake;
        m_fake = nullptr;
        delete m_timing;
        m_timing = nullptr;
    }

    void operationsReachTheExchange_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("exchangeResult");
        // The pauses expected from the worker, in milliseconds and in order. A search and a
        // factory reset take none; write config takes 500 and then 1500.
        QTest::addColumn<QList<int>>("pauses");
        QTest::addColumn<bool>("searchFields");
        QTest::addColumn<bool>("resetFields");
        QTest::addColumn<bool>("imageFields");

        QTest::newRow("search") << int(Kind::Search) << int(RESULT_ERR_SEND) << QList<int>() << true
                                << false << false;
        QTest::newRow("write config") << int(Kind::WriteConfig) << int(RESULT_NO_REPLY)
                                      << QList<int>{500, 1500} << false << false << false;
        QTest::newRow("firmware") << int(Kind::Firmware) << int(RESULT_ERR_CONNECT)
                                  << QList<int>{500} << false << false << true;
        QTest::newRow("pin monitor") << int(Kind::PinMonitor) << int(RESULT_FAILED)
                                     << QList<int>{500} << false << false << false;
        QTest::newRow("factory reset") << int(Kind::FactoryReset) << int(RESULT_ABORTED)
                                       << QList<int>() << false << true << false;
    }

    void operationsReachTheExchange()
    {
        QFETCH(int, operation);
        QFETCH(int, exchangeResult);
        QFETCH(QList<int>, pauses);
        QFETCH(bool, searchFields);
        QFETCH(bool, resetFields);
        QFETCH(bool, imageFields);

        // The fake returns at once, so the dialog closes because its worker has ended and not
        // through a user action. Each row uses a different code, which a fixed answer could not
        // match.
        m_fake->result = exchangeResult;
        DlgProcess dialog(testContext(), prepare(operation), presentation(operation));
        // exec() gives IDC_OK even when the exchange failed; the outcome has to be read from
        // resultCode().
        QCOMPARE(execWith(dialog), int(IDC_OK));
        QCOMPARE(dialog.resultCode(), exchangeResult);
        QCOMPARE(m_fake->calls.load(), 1);
        // init() left the flag at 1. Finding 0 shows that the dialog cleared it and that a worker
        // ending by itself does not set it again.
        QCOMPARE(testContext().AbortFlag.load(), 0);
        QCOMPARE(m_timing->sleeps(), pauses);

        // The exchange got the dialog's operation, with what the caller put in it.
        QCOMPARE(m_fake->operation, &dialog.operation());
        // Compares addresses: the exchange works on the caller's object, so results stored there,
        // such as the found count, reach the caller.
        QCOMPARE(m_fake->operation, m_operation.get());
        QVERIFY(m_fake->observer);
        const auto *search = dynamic_cast<const SearchOperation *>(m_fake->operation);
        const auto *reset = dynamic_cast<const FactoryResetOperation *>(m_fake->operation);
        const auto *transfer = dynamic_cast<const FirmwareOperation *>(m_fake->operation);
        QCOMPARE(search != nullptr, searchFields);
        QCOMPARE(reset != nullptr, resetFields);
        QCOMPARE(transfer != nullptr, imageFields);
        if (search) {
            // The password is filled up with blanks to eight characters, not with zero bytes.
            const std::array<char, 8> padded{'a', 'b', 'c', ' ', ' ', ' ', ' ', ' '};
            QCOMPARE(search->password(), padded);
            QCOMPARE(search->target(), MacAddress(Mac));
            QCOMPARE(search->oneDevice(), true);
            QCOMPARE(search->foundCount(), 0);
        }
        if (reset) {
            QCOMPARE(reset->target(), MacAddress(Mac));
            QCOMPARE(reset->broadcast(), true);
        }
        if (transfer) {
            // Compares pointers, not content. A copy made anywhere on the way to the exchange
            // would have equal bytes but fail here.
            QCOMPARE(static_cast<const void *>(transfer->image().constData()),
                     static_cast<const void *>(Image));
            QCOMPARE(transfer->image().size(), qsizetype(sizeof(Image)));
        }
    }

    void searchEmptiesTheTableAndPublishesTheCount()
    {
        // Fills three entries and sets the count to 3, so that a search which clears nothing is
        // noticed.
        for (int i = 0; i < 3; ++i) {
            testContext().DeviceTable[i].state = DeviceEntry::StateAnswered;
            testContext().DeviceTable[i].block = DeviceInfoBlock(QByteArray(187, char('a' + i)));
        }
        testContext().DeviceCount = 3;
        bool emptied = false;
        int countSeen = -1;
        // Runs on the worker at the moment the real search would start, and so sees the table as
        // the exchange gets it. It then acts as a search that found two units.
        m_fake->onScan = [&](SearchOperation &search) {
            // Looks through the whole table, not just the three entries filled above.
            emptied =
                std::all_of(testContext().DeviceTable.begin(), testContext().DeviceTable.end(),
                            [](const DeviceEntry &entry) { return entry.block.isNull(); });
            countSeen = testContext().DeviceCount;
            search.setFoundCount(2);
            testContext().DeviceTable[0].block = DeviceInfoBlock(QByteArray(187, 'x'));
            testContext().DeviceTable[1].block = DeviceInfoBlock(QByteArray(190, 'y'));
        };
        DlgProcess dialog(testContext(), prepare(int(Kind::Search)),
                          presentation(int(Kind::Search)));
        QCOMPARE(execWith(dialog), int(IDC_OK));
        QVERIFY(emptied);
        QCOMPARE(countSeen, 0);
        // The fake set the count on the operation alone and saw 0 in the context, so the 2 here
        // was copied over after the exchange.
        QCOMPARE(testContext().DeviceCount, 2);
        QCOMPARE(static_cast<SearchOperation &>(dialog.operation()).foundCount(), 2);
        QCOMPARE(testContext().DeviceTable[2].block.isNull(), true);
        QCOMPARE(dialog.resultCode(), int(RESULT_OK));
    }

    void openingLayout_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("animated");

        const QColor grey(64, 64, 64);
        const QList<int> plain{IDC_PROCESS_TITLE, IDC_PROCESS_DOTS, IDC_PROCESS_MESSAGE};
        QTest::newRow("search") << int(Kind::Search) << plain << grey << true;
        QTest::newRow("write config") << int(Kind::WriteConfig) << plain << grey << true;
        QTest::newRow("firmware") << int(Kind::Firmware)
                                  << (plain + QList<int>{IDC_FIRMWARE_PERCENT, IDC_FIRMWARE_BYTES})
                                  << grey << true;
        // The pin monitor hides the dots and the message, hence no running animation, and is the
        // one look here that shows the close button.
        QTest::newRow("pin monitor")
            << int(Kind::PinMonitor)
            << QList<int>{IDC_PROCESS_TITLE, IDC_PIN_CTS,  IDC_PIN_DSR, IDC_PIN_RI,
                          IDC_PIN_DCD,       IDC_PIN_TIME, IDC_OK}
            << QColor(80, 96, 60) << false;
        QTest::newRow("factory reset") << int(Kind::FactoryReset) << plain << grey << true;
    }

    void openingLayout()
    {
        QFETCH(int, operation);
        QFETCH(QList<int>, shown);
        QFETCH(QColor, background);
        QFETCH(bool, animated);

        // Keeps the worker busy, so the dialog stays open while the action examines it.
        m_fake->untilAborted = true;
        DlgProcess dialog(testContext(), prepare(operation), presentation(operation));
        QList<int> visible;
        QStringList texts;
        QColor painted;
        bool timerActive = false;
        int period = 0;
        execWith(dialog, [&] {
            // The order matters: texts is read by position below, 0 for the title, 2 for the
            // message and the rest for fields that start empty. IDC_OK is a button, which textOf()
            // does not look for, so it adds no text.
            for (int id : {int(IDC_PROCESS_TITLE), int(IDC_PROCESS_DOTS), int(IDC_PROCESS_MESSAGE),
                           int(IDC_FIRMWARE_PERCENT), int(IDC_FIRMWARE_BYTES), int(IDC_PIN_CTS),
                           int(IDC_PIN_DSR), int(IDC_PIN_RI), int(IDC_PIN_DCD), int(IDC_PIN_TIME),
                           int(IDC_OK)}) {
                QWidget *control = DialogBuilder::find<QWidget>(&dialog, id);
                // isVisible() is true only while the dialog itself is shown, so this has to be
                // asked inside exec().
                if (control && control->isVisible())
                    visible << id;
                if (id != IDC_OK)
                    texts << textOf(&dialog, id)->text();
            }
            painted = dialog.palette().color(QPalette::Window);
            timerActive = animationTimer(&dialog)->isActive();
            period = animationTimer(&dialog)->interval();
            dialog.reject();
        });
        // Both lists are sorted because what counts is which controls show, not their order.
        std::sort(shown.begin(), shown.end());
        std::sort(visible.begin(), visible.end());
        QCOMPARE(visible, shown);
        QCOMPARE(texts.value(0), dialog.presentation().title);
        QCOMPARE(texts.value(2), dialog.presentation().message);
        // Dots, progress and pin fields start empty.
        for (int i : {1, 3, 4, 5, 6, 7, 8, 9})
            QCOMPARE(texts.value(i), QString());
        QCOMPARE(painted, background);
        QCOMPARE(timerActive, animated);
        // The period is set in every look, also where the timer does not run.
        QCOMPARE(period, 750);
        QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    }

    void coloursAndFonts_data()
    {
        QTest::addColumn<int>("id");
        // False means the face of the dialog template's own font instead of Consolas.
        QTest::addColumn<bool>("consolas");
        QTest::addColumn<qreal>("pointSize");
        QTest::addColumn<int>("weight");
        QTest::addColumn<QColor>("color");

        QTest::newRow("title") << int(IDC_PROCESS_TITLE) << false << 12.5 << 600
                               << QColor(135, 206, 235);
        QTest::newRow("dots") << int(IDC_PROCESS_DOTS) << false << 12.5 << 600
                              << QColor(204, 255, 255);
        QTest::newRow("message") << int(IDC_PROCESS_MESSAGE) << false << 10.0 << 400
                                 << QColor(223, 216, 242);
        QTest::newRow("percent") << int(IDC_FIRMWARE_PERCENT) << true << 11.0 << 600
                                 << QColor(255, 128, 255);
        QTest::newRow("bytes") << int(IDC_FIRMWARE_BYTES) << true << 10.0 << 400
                               << QColor(255, 128, 255);
        QTest::newRow("cts") << int(IDC_PIN_CTS) << true << 13.0 << 400 << QColor(204, 255, 255);
        QTest::newRow("dcd") << int(IDC_PIN_DCD) << true << 13.0 << 400 << QColor(204, 255, 255);
        QTest::newRow("time") << int(IDC_PIN_TIME) << true << 10.0 << 400 << QColor(255, 128, 255);
    }

    void coloursAndFonts()
    {
        if (TestSupport::underWine())
            QSKIP("under Wine, which has no Consolas, the control's substitute (Inconsolata) and "
                  "UiFonts::resolveFace's (DejaVu Sans Mono) differ: open question for UiFonts");
        QFETCH(int, id);
        QFETCH(bool, consolas);
        QFETCH(qreal, pointSize);
        QFETCH(int, weight);
        QFETCH(QColor, color);

        // One kind of operation serves all rows: controls that its look hides, such as the pin
        // fields, still exist with their font and colour.
        DlgProcess dialog(testContext(), prepare(int(Kind::WriteConfig)),
                          presentation(int(Kind::WriteConfig)));
        dialog.show();
        CStaticEx *text = textOf(&dialog, id);
        QVERIFY(text);
        QCOMPARE(text->textColor(), color);
        QVERIFY(text->isTransparent());
        const QFont font = text->ownedFont();
        QCOMPARE(font.pointSizeF(), pointSize);
        QCOMPARE(int(font.weight()), weight);
        QVERIFY(font.fixedPitch());
        // The expected face goes through the same lookup as the dialog's fonts, so the test also
        // holds on a machine that has to substitute one.
        const QString face = consolas ? UiFonts::resolveFace(QStringLiteral("Consolas"))
                                      : UiFonts::resolveFace(dlgProcessTemplate().font.face,
                                                             dlgProcessTemplate().font.pointSize);
        QCOMPARE(font.family(), face);
    }

    void dotAnimation()
    {
        m_fake->untilAborted = true;
        DlgProcess dialog(testContext(), prepare(int(Kind::Search)),
                          presentation(int(Kind::Search)));
        QList<int> counts;
        QList<int> lengths;
        execWith(dialog, [&] {
            QTimer *timer = animationTimer(&dialog);
            // The loop does not return to the event loop, so the real timer adds no tick of its
            // own between these nine.
            for (int tick = 0; tick < 9; ++tick) {
                // Calls the timer's handler directly, without waiting 750 ms a tick. QTimer
                // ignores events with a foreign id, so the timer has to be running and its current
                // id used.
                QTimerEvent event(timer->timerId());
                QCoreApplication::sendEvent(timer, &event);
                const QString text = textOf(&dialog, IDC_PROCESS_DOTS)->text();
                counts << dotCount(text);
                lengths << int(text.size());
                // Behind the dots come ideographic spaces up to four characters: one dot is
                // followed by three spaces. The length stays the same at each tick.
                QVERIFY(text.mid(dotCount(text)) == QString(4 - dotCount(text), QChar(0x3000)));
            }
            dialog.reject();
        });
        // The dots grow to four, shrink to none and start again, a cycle of eight ticks; the ninth
        // repeats the first.
        QCOMPARE(counts, (QList<int>{1, 2, 3, 4, 3, 2, 1, 0, 1}));
        QCOMPARE(lengths, QList<int>(9, 4));
    }

    void dotsFollowTheRealTimer()
    {
        m_fake->untilAborted = true;
        DlgProcess dialog(testContext(), prepare(int(Kind::FactoryReset)),
                          presentation(int(Kind::FactoryReset)));
        qint64 firstTick = -1;
        execWith(dialog, [&] {
            QElapsedTimer clock;
            clock.start();
            if (QTest::qWaitFor(
                    [&] { return !textOf(&dialog, IDC_PROCESS_DOTS)->text().isEmpty(); }, 5000))
                firstTick = clock.elapsed();
            dialog.reject();
        });
        // The clock starts after the dialog's timer, so the first tick may be measured a little
        // under 750 ms. The upper limit leaves room for a busy machine. If no dots appear within
        // five seconds, firstTick stays -1 and fails here.
        QVERIFY2(firstTick >= 700 && firstTick < 3000, qPrintable(QString::number(firstTick)));
    }

    void firmwareProgress_data()
    {
        QTest::addColumn<quint32>("sent");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("bytes");

        QTest::newRow("start") << 0u << qint64(5120) << QStringLiteral("0.0 %")
                               << QStringLiteral("(0/5120)");
        // Tenths are cut off, not rounded: 5120 / 12000 is 42.66 percent and shows as 42.6.
        QTest::newRow("under way")
            << 5120u << qint64(12000) << QStringLiteral("42.6 %") << QStringLiteral("(5120/12000)");
        QTest::newRow("one short of the end")
            << 999u << qint64(1000) << QStringLiteral("99.9 %") << QStringLiteral("(999/1000)");
        QTest::newRow("ten chunks of a megabyte")
            << 51200u << qint64(1000000) << QStringLiteral("5.1 %")
            << QStringLiteral("(51200/1000000)");
        QTest::newRow("last update")
            << 1000u << qint64(1000) << QStringLiteral("100.0 %") << QStringLiteral("(1000/1000)");
        // Taking 2147483647 times 1000 for the tenths needs more than 32 bits, so the calculation
        // must be done in 64.
        QTest::newRow("largest image, done")
            << 2147483647u << qint64(2147483647) << QStringLiteral("100.0 %")
            << QStringLiteral("(2147483647/2147483647)");
        // Rounding would show 100.0 here with a byte still to go.
        QTest::newRow("largest image, one byte short")
            << 2147483646u << qint64(2147483647) << QStringLiteral("99.9 %")
            << QStringLiteral("(2147483646/2147483647)");
        // Ten times 214748364 is 2147483640, 7 below the size, so the share is just under a tenth
        // and shows as 9.9.
        QTest::newRow("largest image, a tenth less a byte")
            << 214748364u << qint64(2147483647) << QStringLiteral("9.9 %")
            << QStringLiteral("(214748364/2147483647)");
        // The largest value the quint32 can carry. Read as signed, it would turn into -1.
        QTest::newRow("beyond 2^31")
            << 4294967295u << qint64(4294967295) << QStringLiteral("100.0 %")
            << QStringLiteral("(4294967295/4294967295)");
        // With a size of 0 the percentage stays blank, while the byte count is still shown.
        QTest::newRow("empty image is no division")
            << 0u << qint64(0) << QString() << QStringLiteral("(0/0)");
    }

    void firmwareProgress()
    {
        QFETCH(quint32, sent);
        QFETCH(qint64, size);
        QFETCH(QString, percent);
        QFETCH(QString, bytes);

        m_fake->untilAborted = true;
        m_fake->messages = {{WM_FIRMWARE_PROGRESS, sent, size}};
        DlgProcess dialog(testContext(), prepare(int(Kind::Firmware)),
                          presentation(int(Kind::Firmware)));
        // The fake reads target once the worker runs, so this has to come before execWith().
        m_fake->target = &dialog;
        QString shownPercent;
        QString shownBytes;
        int room = 0;
        int textWidth = 0;
        int lines = 0;
        bool clearOfPercent = false;
        bool inside = false;
        qreal pointSize = 0;
        // Waits for the byte count and not for the percentage, which stays empty in the row with
        // size 0.
        execWith(dialog, [&] {
            (void)QTest::qWaitFor(
                [&] { return !textOf(&dialog, IDC_FIRMWARE_BYTES)->text().isEmpty(); });
            shownPercent = textOf(&dialog, IDC_FIRMWARE_PERCENT)->text();
            shownBytes = textOf(&dialog, IDC_FIRMWARE_BYTES)->text();
            const CStaticEx *count = textOf(&dialog, IDC_FIRMWARE_BYTES);
            room = count->contentsRect().width();
            textWidth = count->fontMetrics().horizontalAdvance(count->text());
            // Word wrap could break the text at a place that counting line feeds would miss, so it
            // gives -1, which fails the comparison with 1.
            lines = count->wordWrap() ? -1 : int(count->text().count(u'\n')) + 1;
            clearOfPercent =
                !count->geometry().intersects(textOf(&dialog, IDC_FIRMWARE_PERCENT)->geometry());
            inside = dialog.rect().contains(count->geometry());
            pointSize = count->font().pointSizeF();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(shownPercent, percent);
        QCOMPARE(shownBytes, bytes);
        // One line, the count whole with its parentheses, beside the percentage, at every
        // image size (scale 1 and, as tst_dlgprocess_x1.5, 1.5).
        QCOMPARE(lines, 1);
        QVERIFY2(textWidth <= room, qPrintable(QStringLiteral("%1 > %2").arg(textWidth).arg(room)));
        QVERIFY(clearOfPercent);
        QVERIFY(inside);
        // The count opens at 10 points. It may be smaller here to fit its field, but not below
        // 7.5.
        QVERIFY(pointSize >= 7.5);
        QCOMPARE(dialog.resultCode(), int(RESULT_ABORTED));
    }

    void pinStates_data()
    {
        QTest::addColumn<quint32>("pins");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QStringList>("texts");

        // Packs one part into each byte, the hour highest: 13:05:09 and 34 hundredths become
        // 0x0D050922.
        const auto time = [](int hour, int minute, int second, int hundredths) {
            return (qint64(hour) << 24) | (qint64(minute) << 16) | (qint64(second) << 8) |
                   qint64(hundredths);
        };
        // The lowest byte belongs to CTS, then come DSR, RI and DCD. The bytes are characters:
        // 0x31 shows as 1 and 0x30 as 0.
        QTest::newRow("characters")
            << 0x30313031u << time(13, 5, 9, 34)
            << QStringList{QStringLiteral(" CTS: 1"), QStringLiteral(" DSR: 0"),
                           QStringLiteral(" RI: 1"), QStringLiteral(" DCD: 0"),
                           QStringLiteral("(13:05:09.340)")};
        // Hundredths are shown as milliseconds, so 7 becomes 070 and not 7 or 700. The hour gets
        // no leading zero, unlike minute and second.
        QTest::newRow("hundredths 7")
            << 0x31313131u << time(9, 0, 0, 7)
            << QStringList{QStringLiteral(" CTS: 1"), QStringLiteral(" DSR: 1"),
                           QStringLiteral(" RI: 1"), QStringLiteral(" DCD: 1"),
                           QStringLiteral("(9:00:00.070)")};
        // A byte is shown as the character it holds, not reduced to on or off; a zero byte leaves
        // the label alone.
        QTest::newRow("zero bytes show nothing")
            << 0x00410042u << time(23, 59, 59, 99)
            << QStringList{QStringLiteral(" CTS: B"), QStringLiteral(" DSR: "),
                           QStringLiteral(" RI: A"), QStringLiteral(" DCD: "),
                           QStringLiteral("(23:59:59.990)")};
        // 0xE9 is é in Latin-1. Taken as UTF-8, the single byte would be invalid.
        QTest::newRow("high byte as one character")
            << 0x000000E9u << time(0, 0, 0, 0)
            << QStringList{QStringLiteral(" CTS: é"), QStringLiteral(" DSR: "),
                           QStringLiteral(" RI: "), QStringLiteral(" DCD: "),
                           QStringLiteral("(0:00:00.000)")};
    }

    void pinStates()
    {
        QFETCH(quint32, pins);
        QFETCH(qint64, time);
        QFETCH(QStringList, texts);

        m_fake->untilAborted = true;
        m_fake->abortedResult = RESULT_FAILED;
        m_fake->messages = {{WM_PIN_STATE, pins, time}};
        DlgProcess dialog(testContext(), prepare(int(Kind::PinMonitor)),
                          presentation(int(Kind::PinMonitor)));
        m_fake->target = &dialog;
        QStringList shown;
        // Waits for the time field, which has text in every row, while a pin field may show no
        // more than its label.
        execWith(dialog, [&] {
            (void)QTest::qWaitFor([&] { return !textOf(&dialog, IDC_PIN_TIME)->text().isEmpty(); });
            for (int id : {IDC_PIN_CTS, IDC_PIN_DSR, IDC_PIN_RI, IDC_PIN_DCD, IDC_PIN_TIME})
                shown << textOf(&dialog, id)->text();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(shown, texts);
        // Esc ends the monitor as a failure.
        QCOMPARE(dialog.resultCode(), int(RESULT_FAILED));
    }

    void enterKey_data()
    {
        QTest::addColumn<int>("operation");
        QTest::newRow("search") << int(Kind::Search);
        QTest::newRow("write config") << int(Kind::WriteConfig);
        QTest::newRow("firmware") << int(Kind::Firmware);
        QTest::newRow("factory reset") << int(Kind::FactoryReset);
        QTest::newRow("pin monitor") << int(Kind::PinMonitor);
    }

    void enterKey()
    {
        QFETCH(int, operation);
        const bool monitor = Kind(operation) == Kind::PinMonitor;
        m_fake->untilAborted = true;
        // The fake ends an aborted monitor with a failure, so a RESULT_OK for that row has to come
        // from the dialog and not from the worker.
        m_fake->abortedResult = monitor ? RESULT_FAILED : RESULT_ABORTED;
        DlgProcess dialog(testContext(), prepare(operation), presentation(operation));
        bool openAfterEnter = false;
        int flagAfterEnter = -1;
        const int returned = execWith(dialog, [&] {
            QTest::keyClick(&dialog, Qt::Key_Return);
            // The keypad key has a code of its own in Qt and is tested beside Return.
            QTest::keyClick(&dialog, Qt::Key_Enter, Qt::KeypadModifier);
            // Lets events run, so that a dialog which reacts to Enter has the time to stop its
            // worker and close.
            QTest::qWait(50);
            openAfterEnter = dialog.isVisible();
            flagAfterEnter = testContext().AbortFlag.load();
            // Where Enter did nothing the worker is still waiting, and Esc is needed to end
            // exec().
            if (openAfterEnter)
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(returned, int(IDC_OK));
        QCOMPARE(openAfterEnter, !monitor);
        // For the other operations Enter must not even ask for a stop, so the flag is still 0.
        QCOMPARE(flagAfterEnter, monitor ? 1 : 0);
        // The monitor closed by Enter as by its button: success, and the worker is gone.
        QCOMPARE(dialog.resultCode(), monitor ? int(RESULT_OK) : int(RESULT_ABORTED));
        QVERIFY(m_fake->returned);
    }

    void stopRequestsWaitForTheWorker_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("escape") << QStringLiteral("escape");
        QTest::newRow("accept") << QStringLiteral("accept");
        QTest::newRow("reject") << QStringLiteral("reject");
        QTest::newRow("window close") << QStringLiteral("close");
    }

    void stopRequestsWaitForTheWorker()
    {
        QFETCH(QString, how);
        m_fake->untilAborted = true;
        // Holds the worker back after it has seen the flag, which separates the request to stop
        // from the worker's end.
        m_fake->holdAfterAbort = true;
        DlgProcess dialog(testContext(), prepare(int(Kind::Firmware)),
                          presentation(int(Kind::Firmware)));
        bool flagSeen = false;
        bool openWhileWorking = false;
        const int returned = execWith(dialog, [&] {
            if (how == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else if (how == QLatin1String("accept"))
                dialog.accept();
            else if (how == QLatin1String("reject"))
                dialog.reject();
            else
                dialog.close();
            // Waiting this way keeps the dialog's events running while the worker polls the flag.
            flagSeen = QTest::qWaitFor([&] { return m_fake->sawAbort.load(); }, 5000);
            // Gives a dialog that does not wait for its worker the chance to close too early,
            // which the next line would catch.
            QTest::qWait(100);
            openWhileWorking = dialog.isVisible();
            // Comes after the check above. Without it the worker would stay at the gate and could
            // not end.
            m_fake->release();
        });
        QVERIFY(flagSeen);
        QVERIFY(openWhileWorking);
        // accept() and reject() lead to the same return value; the way the dialog was closed does
        // not show in it.
        QCOMPARE(returned, int(IDC_OK));
        QCOMPARE(dialog.resultCode(), int(RESULT_ABORTED));
    }

    void closeButtonEndsThePinMonitor()
    {
        m_fake->untilAborted = true;
        m_fake->abortedResult = RESULT_FAILED;
        DlgProcess dialog(testContext(), prepare(int(Kind::PinMonitor)),
                          presentation(int(Kind::PinMonitor)));
        const int returned =
            execWith(dialog, [&] { QTest::mouseClick(closeButton(&dialog), Qt::LeftButton); });
        QCOMPARE(returned, int(IDC_OK));
        QVERIFY(m_fake->returned); // waited for before closing
        // The usual pause of this operation and no other: closing by the button adds none.
        QCOMPARE(m_timing->sleeps(), QList<int>{500});
        // The worker's own end, RESULT_FAILED, is not taken afterwards.
        QCoreApplication::sendPostedEvents();
        // Delivers whatever the worker may still have posted to the dialog before the result is
        // read again.
        QCoreApplication::processEvents();
        QCOMPARE(dialog.resultCode(), int(RESULT_OK));
    }

    void refusedStarts_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("withDevice");
        QTest::addColumn<bool>("withImage");
        QTest::addColumn<bool>("threadFails");

        // Unit and image are in place in the rows without a thread, so the failing start is the
        // one reason for the refusal.
        QTest::newRow("no thread") << int(Kind::Search) << true << true << true;
        QTest::newRow("no thread, pin monitor") << int(Kind::PinMonitor) << true << true << true;
        QTest::newRow("write without device") << int(Kind::WriteConfig) << false << true << false;
        QTest::newRow("firmware without device") << int(Kind::Firmware) << false << true << false;
        QTest::newRow("firmware without image") << int(Kind::Firmware) << true << false << false;
        QTest::newRow("pin monitor without device")
            << int(Kind::PinMonitor) << false << true << false;
    }

    void refusedStarts()
    {
        QFETCH(int, operation);
        QFETCH(bool, withDevice);
        QFETCH(bool, withImage);
        QFETCH(bool, threadFails);

        if (threadFails) {
            // Throws the error that std::thread reports when the system cannot create a thread.
            // The starter gets the worker's function but does not call it.
            m_seams.setWorkerStarter([](std::function<void()>) -> std::thread {
                throw std::system_error(
                    std::make_error_code(std::errc::resource_unavailable_try_again));
            });
        }
        DlgProcess dialog(testContext(), prepare(operation, withDevice, withImage),
                          presentation(operation));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(execWith(dialog), int(IDC_OK));
        // Well under the 15 seconds of the watchdog, so the dialog closed by itself.
        QVERIFY(clock.elapsed() < 5000);
        // The fake would have returned RESULT_OK, so this failure comes from the dialog, before
        // any exchange.
        QCOMPARE(dialog.resultCode(), int(RESULT_FAILED));
        QCOMPARE(m_fake->calls.load(), 0);
    }

    void dragArea_data()
    {
        QTest::addColumn<QPoint>("press");
        QTest::addColumn<bool>("drags");
        // Offsets from the bottom are negative.
        QTest::newRow("top left") << QPoint(0, 0) << true;
        QTest::newRow("on the title") << QPoint(60, 40) << true;
        // The bottom 25 pixel rows do not drag: height - 26 is the last row that does and height -
        // 25 the first that does not.
        QTest::newRow("just above the strip") << QPoint(100, -26) << true;
        QTest::newRow("top of the strip") << QPoint(100, -25) << false;
        QTest::newRow("bottom row") << QPoint(5, -1) << false;
    }

    void dragArea()
    {
        if (TestSupport::underWine())
            QSKIP("the frameless dialog did not follow the mouse under Wine on Xvfb, where no "
                  "window manager runs: to be tried on Windows");
        QFETCH(QPoint, press);
        QFETCH(bool, drags);

        m_fake->untilAborted = true;
        DlgProcess dialog(testContext(), prepare(int(Kind::Search)),
                          presentation(int(Kind::Search)));
        // Shown without exec(), as the mouse events are sent directly. The dialog's destructor
        // ends the waiting worker when the test is over.
        dialog.show();
        // Offsets from the bottom can be resolved only now, with the height the dialog really has.
        if (press.y() < 0)
            press.setY(dialog.height() + press.y());
        QCOMPARE(dialog.isDragArea(press), drags);

        const QPoint start = dialog.pos();
        const QPoint global = dialog.mapToGlobal(press);
        const QPoint shift(30, 15);
        QMouseEvent down(QEvent::MouseButtonPress, press, global, Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(&dialog, &down);
        // For a move, the button argument is NoButton and the held button goes into the next one.
        // The global position is shifted along with the local one, as with a real mouse.
        QMouseEvent move(QEvent::MouseMove, press + shift, global + shift, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &move);
        QMouseEvent up(QEvent::MouseButtonRelease, press + shift, global + shift, Qt::LeftButton,
                       Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &up);
        // The dialog must follow by exactly the shift, or not move at all when pressed in the
        // strip.
        QCOMPARE(dialog.pos(), drags ? start + shift : start);
    }

    void destroyingTheDialogStopsItsWorker()
    {
        m_fake->untilAborted = true;
        auto dialog = std::make_unique<DlgProcess>(testContext(), prepare(int(Kind::Firmware)),
                                                   presentation(int(Kind::Firmware)));
        dialog->show();
        // Runs events until the worker is inside the exchange; destroying the dialog earlier could
        // miss the case under test.
        QTRY_COMPARE(m_fake->calls.load(), 1);
        // The flag is 0 here, so the 1 after the reset comes from the destructor.
        QCOMPARE(testContext().AbortFlag.load(), 0);
        dialog.reset();
        QCOMPARE(testContext().AbortFlag.load(), 1);
        // True at once and without a wait: the destructor lets the worker finish first. Otherwise
        // the worker would go on using the operation and the fake, which cleanup() deletes.
        QVERIFY(m_fake->returned);
    }
};

// Creates the QApplication that widgets and fonts need. The include below brings in the moc
// output, required because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestDlgProcess)
#include "tst_dlgprocess.moc"
