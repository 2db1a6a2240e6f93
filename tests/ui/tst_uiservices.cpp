/*
 * Checks the tool's message boxes and timed waits, both reached through static services whose
 * state outlives a single test. Before each test the seams switch boxes to scripted answers and
 * holds to recording, so calls return at once and the tests read back what was asked for.
 * takeShown and takeHolds hand over their list and leave it empty, so a second read finds nothing.
 * Tests that need a real box or a real wait switch that seam off first and, as a box blocks its
 * caller, answer it from a timer started beforehand.
 */
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/WaitService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

class TestUiServices : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windowBoxCarriesTheAppTitle();
    void appBoxCarriesTheProgramName();
    void scriptedAnswers();
    void buttonsCarryJapaneseTexts_data();
    void buttonsCarryJapaneseTexts();
    void shownQuestionHasJapaneseButtons();
    void lettersAnswerTheBox_data();
    void lettersAnswerTheBox();

    void recordedHoldsDoNotWait();
    void realHoldBlocksForItsTime();
    void waitCursorNests();

private:
    // One guard serves every test in the class, so what a test changes on it lasts until cleanup
    // resets it.
    WidgetSeams m_seams;
};

// Qt Test runs this before each test function and again before each data row, so a test that
// switches a seam off does not affect the next.
void TestUiServices::init()
{
    TestSupport::clearSettings();
    m_seams.scriptMessageBoxes();
    m_seams.setAppTitle(QStringLiteral("Pluvo NQ48 Configuration Tool"));
    m_seams.recordHolds();
}

void TestUiServices::cleanup()
{
    m_seams.reset();
    // A check that fails returns from its test at once and can leave a wait cursor begun. Begins
    // nest, so one end may not be enough; the loop goes on until none is left.
    while (WaitService::isWaitCursorShown())
        WaitService::endWaitCursor();
}

void TestUiServices::windowBoxCarriesTheAppTitle()
{
    QWidget window;
    const auto answer = MessageBoxService::windowBox(
        &window, QStringLiteral("デバイスは見つかりません。"), QMessageBox::Warning);
    QCOMPARE(answer, QMessageBox::Ok);
    // Taking the list empties it, so it is taken once and kept for all the checks below.
    const auto shown = MessageBoxService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("Pluvo NQ48 Configuration Tool"));
    QCOMPARE(shown[0].text, QStringLiteral("デバイスは見つかりません。"));
    QCOMPARE(shown[0].icon, QMessageBox::Warning);
    // The call above names no buttons, so this also fixes the default set: OK alone.
    QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestUiServices::appBoxCarriesTheProgramName()
{
    // This call has no parent and no title to pass. Its caption must be the fixed program name
    // even though init has set a different application title.
    MessageBoxService::appBox(QStringLiteral("Error occurred!"), QMessageBox::Critical);
    const auto shown = MessageBoxService::takeShown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].caption, QStringLiteral("NQ48ConfigTool"));
    QCOMPARE(shown[0].icon, QMessageBox::Critical);
}

void TestUiServices::scriptedAnswers()
{
    // Without a queued answer the default button answers, else the first button.
    QCOMPARE(MessageBoxService::windowBox(nullptr, QStringLiteral("q"), QMessageBox::Information,
                                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No),
             QMessageBox::No);
    QCOMPARE(MessageBoxService::windowBox(nullptr, QStringLiteral("q"), QMessageBox::Question,
                                          QMessageBox::Yes | QMessageBox::No),
             QMessageBox::Yes);
    // Queued answers are used up in the order they were queued: box "1" gets No and box "2" gets
    // Yes. Neither call names a default, so without the queue both would answer Yes, the first
    // button.
    MessageBoxService::queueAnswer(QMessageBox::No);
    MessageBoxService::queueAnswer(QMessageBox::Yes);
    QCOMPARE(MessageBoxService::appBox(QStringLiteral("1"), QMessageBox::Warning,
                                       QMessageBox::Yes | QMessageBox::No),
             QMessageBox::No);
    QCOMPARE(MessageBoxService::appBox(QStringLiteral("2"), QMessageBox::Warning,
                                       QMessageBox::Yes | QMessageBox::No),
             QMessageBox::Yes);
    // All four boxes are recorded in the order they were raised, whether a default, the first
    // button or the queue answered them. Index 0 is the box with No as default and index 3 is box
    // "2".
    const auto shown = MessageBoxService::takeShown();
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown[0].defaultButton, QMessageBox::No);
    QCOMPARE(shown[3].text, QStringLiteral("2"));
    QVERIFY(MessageBoxService::takeShown().isEmpty());
}

void TestUiServices::buttonsCarryJapaneseTexts_data()
{
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("yes/no") << QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No)
                            << QStringList{QStringLiteral("はい(&Y)"),
                                           QStringLiteral("いいえ(&N)")};
    QTest::newRow("ok") << QMessageBox::StandardButtons(QMessageBox::Ok)
                        << QStringList{QStringLiteral("OK")};
    QTest::newRow("ok/cancel") << QMessageBox::StandardButtons(QMessageBox::Ok |
                                                               QMessageBox::Cancel)
                               << QStringList{QStringLiteral("OK"), QStringLiteral("キャンセル")};
    QTest::newRow("yes/no/cancel")
        << QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)
        << QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)"),
                       QStringLiteral("キャンセル")};
}

void TestUiServices::buttonsCarryJapaneseTexts()
{
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(QStringList, texts);
    // Creating the box without showing it lets the texts be read with no event loop and nobody to
    // answer.
    const auto box = MessageBoxService::createBox(
        nullptr, {QStringLiteral("NQ48ConfigTool"), QStringLiteral("q"), QMessageBox::Warning,
                  buttons, QMessageBox::NoButton});
    QStringList shown;
    // Walks the flags from the lowest bit up, so the expected texts must be listed in that order.
    // Yes is bit 14, No bit 16 and Cancel bit 22, which gives the order of the yes/no/cancel row.
    for (int bit = 0; bit < 32; ++bit) {
        const auto button = static_cast<QMessageBox::StandardButton>(1u << bit);
        if (buttons.testFlag(button)) {
            // The box returns null for a standard button it does not have, so this must pass
            // before the text is read.
            QVERIFY(box->button(button));
            shown << box->button(button)->text();
        }
    }
    QCOMPARE(shown, texts);
    // The loop looks only at buttons that were asked for; the count catches an extra one.
    QCOMPARE(box->buttons().size(), texts.size());
}

// The real path: the box on screen, its buttons read while it waits for an answer.
void TestUiServices::shownQuestionHasJapaneseButtons()
{
    m_seams.scriptMessageBoxes(false);
    QStringList texts;
    QTimer poll;
    // appBox does not return until the box is answered, but the box runs its own event loop, in
    // which this timer still fires. The timer must therefore be started before the call.
    connect(&poll, &QTimer::timeout, this, [&texts] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // The texts are read before the click, because the click closes the box.
        texts << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });
    poll.start(20);
    const auto answer = MessageBoxService::appBox(
        QStringLiteral("終了しますか？"), QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answer, QMessageBox::No);
    QCOMPARE(texts, (QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")}));
}

void TestUiServices::lettersAnswerTheBox_data()
{
    QTest::addColumn<QMessageBox::StandardButtons>("buttons");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("alt");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    const QMessageBox::StandardButtons yesNo = QMessageBox::Yes | QMessageBox::No;
    QTest::newRow("Y") << yesNo << int(Qt::Key_Y) << false << QMessageBox::Yes;
    QTest::newRow("N") << yesNo << int(Qt::Key_N) << false << QMessageBox::No;
    QTest::newRow("Alt+Y") << yesNo << int(Qt::Key_Y) << true << QMessageBox::Yes;
    QTest::newRow("Alt+N") << yesNo << int(Qt::Key_N) << true << QMessageBox::No;
    // Cancel's text shows no letter, and its presence must not change what N answers.
    QTest::newRow("N, with cancel")
        << (yesNo | QMessageBox::Cancel) << int(Qt::Key_N) << false << QMessageBox::No;
    QTest::newRow("R") << QMessageBox::StandardButtons(QMessageBox::Abort | QMessageBox::Retry |
                                                       QMessageBox::Ignore)
                       << int(Qt::Key_R) << false << QMessageBox::Retry;
}

// The box on screen answers the letter its buttons show, as a Japanese Windows box does.
void TestUiServices::lettersAnswerTheBox()
{
    QFETCH(QMessageBox::StandardButtons, buttons);
    QFETCH(int, key);
    QFETCH(bool, alt);
    QFETCH(QMessageBox::StandardButton, answer);
    if (alt && TestSupport::underWine())
        QSKIP("under Wine a test's Alt+letter does not reach the box's mnemonics; the letter "
              "alone does: to be tried on Windows");
    m_seams.scriptMessageBoxes(false);
    // The timer keeps firing every 20 ms while the box is open; this flag limits the test to a
    // single key press.
    bool pressed = false;
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || pressed)
            return;
        pressed = true;
        // The key goes to the box itself and not to one of its buttons, so the box has to find the
        // button by its letter.
        QTest::keyClick(box, Qt::Key(key), alt ? Qt::AltModifier : Qt::NoModifier);
        // A key that answers nothing leaves the box open: close it as no answer would.
        QTimer::singleShot(2000, box, [box] { box->done(-1); });
    });
    poll.start(20);
    const auto shown = MessageBoxService::appBox(QStringLiteral("q"), QMessageBox::Question,
                                                 buttons, QMessageBox::NoButton);
    // Without this, a box that closed before any key was sent could still pass on its answer
    // alone.
    QVERIFY(pressed);
    QCOMPARE(shown, answer);
}

void TestUiServices::recordedHoldsDoNotWait()
{
    QElapsedTimer timer;
    timer.start();
    WaitService::hold(WaitService::HOLD_AFTER_SUCCESS_MS);
    WaitService::hold(WaitService::HOLD_AFTER_FAILURE_MS);
    WaitService::hold(WaitService::HOLD_AFTER_FACTORY_RESET_MS);
    // Held for real, these would take 6500 ms; half of that leaves room for a loaded
    // machine running the sanitizer build.
    QVERIFY2(timer.elapsed() < 3250, qPrintable(QString::number(timer.elapsed())));
    // The holds come back in call order, which also fixes the three constants: 500 ms after
    // success, 1000 after failure and 5000 after a factory reset.
    QCOMPARE(WaitService::takeHolds(), (QList<int>{500, 1000, 5000}));
    QVERIFY(WaitService::takeHolds().isEmpty());
    QVERIFY(!WaitService::isWaitCursorShown());
}

void TestUiServices::realHoldBlocksForItsTime()
{
    // With recording off, the hold blocks for real and, as the last check shows, is not added to
    // the list.
    m_seams.recordHolds(false);
    QElapsedTimer timer;
    timer.start();
    WaitService::hold(120);
    QVERIFY(timer.elapsed() >= 120);
    // Only an absurdly long hold fails; a loaded machine may add seconds.
    QVERIFY2(timer.elapsed() < 120 + 10000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!WaitService::isWaitCursorShown());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(WaitService::takeHolds().isEmpty());
}

void TestUiServices::waitCursorNests()
{
    // Traces the nesting depth: this begin makes it 1, the scope 2, the end of the block 1 again,
    // and the explicit end 0. The cursor may go only at 0.
    WaitService::beginWaitCursor();
    {
        const WaitService::Scope scope;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QVERIFY(WaitService::isWaitCursorShown()); // the outer begin still holds
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    WaitService::endWaitCursor();
    QVERIFY(!WaitService::isWaitCursorShown());
    // Qt returns a null override cursor when none is set, so this proves the application's cursor
    // itself was restored and not just the service's own count.
    QVERIFY(!QGuiApplication::overrideCursor());
    WaitService::endWaitCursor(); // an extra end is harmless
    QVERIFY(!QGuiApplication::overrideCursor());
}

QTEST_MAIN(TestUiServices)
#include "tst_uiservices.moc"
