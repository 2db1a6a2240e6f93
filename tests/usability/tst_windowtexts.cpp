/*
 * Opens the tool's windows, dialogs and message boxes in Japanese and in English and gathers every
 * text that is clipped, empty or in the wrong language. use() swaps the translators first, then
 * the window is created and shown, and a TextCheck walks its widgets and collects problems, which
 * a test reports together at its end. windows() runs both languages in one test, because the
 * Japanese result is the baseline for font sizes and overlaps in English. Modal dialogs go through
 * checkModal(), and WaitingExchanges keeps a progress dialog running until it has been read.
 */
#include "GuiSeams.h"
#include "TestContext.h"
#include "TestSupport.h"
#include "UsabilityWindows.h"
#include "core/os/FirewallCheck.h"
#include "core/protocol/DeviceOperation.h"
#include "core/protocol/ExchangeStandIn.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/OperationObserver.h"
#include "core/protocol/PinMonitorOperation.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/protocol/SearchReport.h"
#include "core/protocol/WriteConfigOperation.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "gui/runner/DlgProcess.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/dialogs/DlgJournal.h"
#include "widgets/dialogs/DlgSearchReport.h"
#include "widgets/platform/FileDialogService.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/TextFit.h"
#include "widgets/platform/UiLanguage.h"
#include "widgets/res/SearchReportText.h"
#include "widgets/res/StringTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QXmlStreamReader>

#include <functional>

namespace {
using Language = UiLanguage::Choice;

// Texts that are the same in both languages: protocol and product names, and the name of
// a language in its own language.
const QSet<QString> bothLanguages{
    QStringLiteral("OK"),         QStringLiteral("DHCP"),        QStringLiteral("TCP Server"),
    QStringLiteral("TCP Client"), QStringLiteral("PIN Monitor"), QStringLiteral("English"),
};

// One character is enough. The ranges hold Japanese punctuation, hiragana and katakana (3000 to
// 30FF), the common kanji (4E00 to 9FFF) and the full-width and half-width forms (FF00 to FFEF),
// so a Latin text that ends in "。" counts as Japanese.
bool hasJapanese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
               (u >= 0xFF00 && u <= 0xFFEF);
    });
}

// Context and source stay bytes because QCoreApplication::translate() takes them as C strings.
struct TsMessage
{
    QByteArray context;
    QByteArray source;
    QString translation;
};

// Reads the translation source from the test's resources. If it cannot be opened the list is
// empty, which initTestCase() turns into a failure; otherwise the English-in-Japanese check would
// have nothing to look for.
QList<TsMessage> readTs()
{
    QList<TsMessage> messages;
    QFile file(QStringLiteral(":/test/nq48configtool_en.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    // Carried from element to element: a context's name comes once and holds for the messages
    // after it, and each source is followed by its translation, which completes an entry.
    TsMessage message;
    while (!xml.atEnd()) {
        // This is false at an end tag as well as at the end of the document, so atEnd() decides
        // when to stop and a false here just moves on.
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            message.context = xml.readElementText().toUtf8();
        else if (xml.name() == QLatin1String("source"))
            message.source = xml.readElementText().toUtf8();
        else if (xml.name() == QLatin1String("translation"))
            messages << TsMessage{message.context, message.source, xml.readElementText()};
    }
    return messages;
}

// The English texts that no Japanese window may show: translations that are not also a
// source text.
QSet<QString> englishOnly(const QList<TsMessage> &messages)
{
    QSet<QString> english;
    QSet<QString> sources;
    for (const TsMessage &message : messages) {
        english << message.translation;
        sources << QString::fromUtf8(message.source);
    }
    // A translation equal to some source text is legitimate in a Japanese window. If "DHCP" is
    // both source and translation it drops out here, and the shared names drop out through
    // bothLanguages.
    return english - sources - bothLanguages;
}

// Until the dialog asks them to stop, as the real ones run; the transfer and the monitor
// report first what their looks show.
class WaitingExchanges : public ExchangeStandIn
{
public:
    // Returns only once AbortFlag is set, so the dialog stays up while its texts are read. A test
    // that never asks the dialog to stop would leave this loop running.
    int exchange(DeviceOperation &operation, ExchangeContext &context,
                 OperationObserver &observer) override
    {
        // Reports the transfer as half done: for the 196608 bytes that progress() passes in, 98304
        // of 196608. That makes the dialog show figures as well as captions.
        if (const auto *transfer = dynamic_cast<FirmwareOperation *>(&operation))
            observer.progress(qint32(transfer->image().size()) / 2,
                              qint32(transfer->image().size()));
        else if (dynamic_cast<PinMonitorOperation *>(&operation))
            observer.pinState(0x30313031u, QTime(13, 5, 9, 340));
        while (context.AbortFlag.load() == 0)
            QThread::msleep(5);
        return RESULT_OK;
    }
};

// One window's texts against the language: none clipped, none empty, none in the other.
class TextCheck
{
public:
    TextCheck(Language language, const QSet<QString> &englishOnly)
        : m_language(language), m_englishOnly(englishOnly)
    {}

    // Clipped texts are kept apart from the other problems until here, so that forgiveClipped()
    // can still withdraw them.
    QStringList problems() const { return m_problems + m_clipped.values(); }
    // The controls whose text is clipped, by where.
    QSet<QString> clipped() const
    {
        const QList<QString> keys = m_clipped.keys();
        return {keys.begin(), keys.end()};
    }
    // Wine draws the dialogs with other faces than Windows: where the Japanese text does
    // not fit either, the layout is the Japanese one's and not the translation's fault.
    void forgiveClipped(const QSet<QString> &where)
    {
        // Removing a key that is not there does nothing, so the set may come from another window
        // or language.
        for (const QString &key : where)
            m_clipped.remove(key);
    }

    void language(const QString &where, const QString &text)
    {
        // Blank text has no language; whether it may be blank is for notEmpty() to decide.
        if (text.trimmed().isEmpty() || bothLanguages.contains(text))
            return;
        // The two directions differ. Japanese is recognised by its characters, but English only by
        // an exact match with one of the tool's translations, because a Japanese window may
        // rightly show other Latin text such as addresses and file names.
        if (m_language == UiLanguage::English && hasJapanese(text))
            m_problems << QStringLiteral("%1: Japanese in English: \"%2\"").arg(where, text);
        else if (m_language == UiLanguage::Japanese && m_englishOnly.contains(text))
            m_problems << QStringLiteral("%1: English in Japanese: \"%2\"").arg(where, text);
    }

    void notEmpty(const QString &where, const QString &text)
    {
        if (text.trimmed().isEmpty())
            m_problems << QStringLiteral("%1: empty").arg(where);
    }

    void fits(const QString &where, const QString &text, int needed, int room)
    {
        // A text exactly as wide as its room fits. The entry is stored by place, so a control
        // checked several times, such as a combo box with many items, keeps one entry, the last
        // that failed.
        if (needed > room)
            m_clipped.insert(where, QStringLiteral("%1: \"%2\" clipped, %3 px in %4")
                                        .arg(where, text)
                                        .arg(needed)
                                        .arg(room));
    }

    // Every text of the window and the widgets in it that show.
    void window(QWidget *window, const DialogTemplate *dialogTemplate = nullptr)
    {
        const QString name = window->objectName().isEmpty()
                                 ? QString::fromLatin1(window->metaObject()->className())
                                 : window->objectName();
        // A widget that is not a top-level window shows no title, so its title is not judged.
        if (window->isWindow())
            language(name + QStringLiteral(" title"), window->windowTitle());
        QHash<QString, QString> templateTexts;
        if (dialogTemplate) {
            // Notes which controls have a caption in the template, by object name. The Japanese
            // template text marks them in both languages, so a caption that comes out blank in
            // English is noticed too.
            for (const ControlTemplate &control : dialogTemplate->controls)
                if (hasJapanese(control.text)) // a text, not a placeholder of a value
                    templateTexts.insert(DialogBuilder::objectNameFor(control.id), control.text);
        }
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            // Visibility is taken relative to the window, so a widget inside a hidden parent is
            // passed over even if it is not hidden itself.
            if (!widget->isVisibleTo(window))
                continue;
            const QString where = name + u'/' +
                                  (widget->objectName().isEmpty()
                                       ? QString::fromLatin1(widget->metaObject()->className())
                                       : widget->objectName());
            // A widget without a template caption is not in the map and gets an empty string back,
            // so it counts as not from the template and may be blank.
            const bool fromTemplate = !templateTexts.value(widget->objectName()).isEmpty();
            control(widget, where, fromTemplate);
        }
    }

private:
    // Picks the checks by widget type. The order of the casts matters: a QPushButton is also a
    // QAbstractButton, so it must be tried first or it would miss the check of its lines in
    // pushButton().
    void control(QWidget *widget, const QString &where, bool fromTemplate)
    {
        const QFontMetrics metrics = widget->fontMetrics();
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            // A label that shows a picture, or one whose template holds no caption, may be empty;
            // a value may simply not be there yet.
            if (label->pixmap().isNull() && fromTemplate)
                notEmpty(where, label->text());
            language(where, label->text());
            if (!TextFit::fits(label))
                m_clipped.insert(where, QStringLiteral("%1: \"%2\" clipped in %3 x %4 px")
                                            .arg(where, label->text())
                                            .arg(label->width())
                                            .arg(label->height()));
        } else if (auto *push = qobject_cast<QPushButton *>(widget)) {
            // A button with an icon may do without a text; one with neither would tell the user
            // nothing.
            if (push->icon().isNull())
                notEmpty(where, push->text());
            language(where, push->text());
            pushButton(push, where);
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (button->icon().isNull())
                notEmpty(where, button->text());
            language(where, button->text());
            if (!TextFit::fits(button))
                m_clipped.insert(where, QStringLiteral("%1: \"%2\" clipped in %3 px")
                                            .arg(where, button->text())
                                            .arg(button->width()));
        } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
            if (fromTemplate)
                notEmpty(where, group->title());
            language(where, group->title());
            // 16 px are kept for the frame beside the title, so a title 100 px wide needs a box of
            // 116 px.
            fits(where, group->title(), metrics.horizontalAdvance(group->title()) + 16,
                 group->width());
        } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
            // Each tab may hold its own text while the row is still too wide for its widget. Three
            // tabs of 120 px need 360 px, so in a widget 300 px wide the total is reported.
            int total = 0;
            for (int i = 0; i < tabs->count(); ++i) {
                const QString text = tabs->tabText(i);
                notEmpty(where, text);
                language(where, text);
                fits(where, text, metrics.horizontalAdvance(text), tabs->tabRect(i).width());
                total += tabs->tabRect(i).width();
            }
            if (auto *owner = qobject_cast<QTabWidget *>(tabs->parentWidget()))
                fits(where, QStringLiteral("(all tabs)"), total, owner->width());
        } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            // The style is asked for the edit field because the drop-down arrow takes part of the
            // combo box's width. Each item is measured against it, not just the chosen one, since
            // the user may pick any of them.
            QStyleOptionComboBox option;
            option.initFrom(combo);
            const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                               QStyle::SC_ComboBoxEditField, combo);
            for (int i = 0; i < combo->count(); ++i) {
                const QString text = combo->itemText(i);
                language(where, text);
                fits(where, text, metrics.horizontalAdvance(text), field.width());
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            language(where, edit->text());
            language(where, edit->placeholderText());
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(widget)) {
            // Taken line by line, because English is found by comparing whole texts and a
            // translated line inside a longer text would not match.
            for (const QString &line : text->toPlainText().split(u'\n'))
                language(where, line);
        } else if (auto *header = qobject_cast<QHeaderView *>(widget)) {
            // Titles come from the model, for horizontal and vertical headers alike, and 6 px are
            // kept beside the text: a title of 60 px needs a section of 66 px.
            for (int i = 0; i < header->count(); ++i) {
                const QString text =
                    header->model()->headerData(i, header->orientation()).toString();
                language(where, text);
                fits(where, text, header->fontMetrics().horizontalAdvance(text) + 6,
                     header->sectionSize(i));
            }
        }
    }

    // Each line of a push button's text inside its contents, with the room TextFit keeps.
    void pushButton(const QPushButton *button, const QString &where)
    {
        // The style gives the area inside the button's frame, which is the room the text really
        // has; the button's own size would hide a clipped edge.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The mnemonic mark takes no width, so it is removed before measuring. "&Write\nall"
        // becomes the lines "Write" and "all": the wider one plus 4 px must fit across, and two
        // line heights must fit down.
        const QStringList lines = QString(button->text()).remove(u'&').split(u'\n');
        int widest = 0;
        for (const QString &line : lines)
            widest = qMax(widest, button->fontMetrics().horizontalAdvance(line));
        fits(where, button->text(), widest + 4, contents.width());
        fits(where, button->text(), int(lines.size()) * button->fontMetrics().height(),
             contents.height());
    }

    Language m_language;
    // A reference, so the set handed to the constructor must outlive the check; the tests pass
    // their member m_englishOnly.
    const QSet<QString> &m_englishOnly;
    QStringList m_problems;
    // Keyed by place without the text, so places clipped in Japanese can be matched with the same
    // places in English.
    QMap<QString, QString> m_clipped;
};

// A control by the object names from the window down to it.
QString pathOf(const QWidget *control, const QWidget *window)
{
    // Built from object names and not from texts, so that a control has the same path in both
    // languages. An unnamed widget on the way leaves an empty part in the path.
    QStringList names;
    for (const QWidget *at = control; at && at != window; at = at->parentWidget())
        names.prepend(at->objectName());
    return window->objectName() + u'/' + names.join(u'/');
}

// Pairs of text controls and other controls beside them whose frames overlap, a text
// control across a group box's frame, and one reaching out of its window or page; the
// lines of plain frames only part controls.
QSet<QString> overlapsOf(const QWidget *window)
{
    // Decides which controls are tested for overlaps: labels and buttons with a text. Other
    // widgets matter only as neighbours of these.
    auto showsText = [](const QWidget *widget) {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            return !label->text().isEmpty();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            return !button->text().isEmpty();
        return false;
    };
    QSet<QString> overlaps;
    for (const QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(window) || !showsText(control) || !control->parentWidget())
            continue;
        const QRect frame = control->geometry();
        if (!control->parentWidget()->rect().contains(frame))
            overlaps << pathOf(control, window) + QStringLiteral(" and the edge");
        // Only siblings are compared, because geometry() is relative to the parent and frames
        // under different parents do not share coordinates.
        for (const QObject *object : control->parentWidget()->children()) {
            // The class is compared exactly, since a qobject_cast to QFrame would also leave out
            // labels, which derive from it.
            const auto *other = qobject_cast<const QWidget *>(object);
            if (!other || other == control || !other->isVisibleTo(window) ||
                other->metaObject() == &QFrame::staticMetaObject || other->isWindow())
                continue;
            // A control wholly inside a group box belongs to it and does not cross. With a box
            // from x = 0 to 100, a label from 10 to 60 is content, while one from 80 to 120
            // crosses the frame and is reported.
            const bool crosses =
                qobject_cast<const QGroupBox *>(other) ? !other->geometry().contains(frame) : true;
            if (crosses && frame.intersects(other->geometry()))
                overlaps << pathOf(control, window) + QStringLiteral(" and ") +
                                pathOf(other, window);
        }
    }
    return overlaps;
}

// Runs the dialog modally as its caller would and checks it once it shows, then asks it
// to close (a progress dialog: the stop request).
void checkModal(QDialog &dialog, const std::function<void()> &check)
{
    // Shared by the timer's handler and the final check: it stops a second run and tells whether
    // the dialog was ever seen.
    bool checked = false;
    QTimer poll;
    // exec() blocks the caller, so the check has to come from a timer inside the dialog's own
    // event loop.
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (checked || !dialog.isVisible() || !QTest::qWaitForWindowExposed(&dialog, 0))
            return;
        QCoreApplication::processEvents();
        // Set before check() runs, because a check may itself process events, as the wait in
        // progress() does, and the timer would then start it a second time.
        checked = true;
        check();
        dialog.reject();
    });
    poll.start(20);
    // A way out if the dialog never shows or does not close when asked: done() ends exec(). With
    // the dialog as context, the call lapses if the dialog is destroyed first.
    QTimer::singleShot(TestSupport::timeLimitMs(10000), &dialog, [&dialog] { dialog.done(-1); });
    dialog.exec();
    // A failure returns from this helper alone; the calling test goes on, though it is marked as
    // failed.
    QVERIFY2(checked, "the dialog never showed");
}
} // namespace

// Every window of the tool in both languages, at scale 1 and (as tst_windowtexts_x1.5)
// 1.5: no text clipped by its control, none empty, none in the other language.
class TestWindowTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The offscreen platform says so for each message box.
        QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
        TestSupport::clearSettings();
        NQ48ConfigToolApp app;
        app.setMainWindowFactory([](NQ48ConfigToolApp &) { return std::unique_ptr<QDialog>(); });
        app.setSocketStartup([] { return true; });
        app.setInstanceName(QStringLiteral("tst_windowtexts"));
        QCOMPARE(app.InitInstance(), 0);
        // Start-up leaves Qt's Japanese translator as a child of the application object. It is
        // kept here so that use() can take it out and put it back; use() copes with a null
        // pointer.
        m_qtJapanese = QCoreApplication::instance()->findChild<QTranslator *>();
        // Loaded but not yet installed; use() does that when a test asks for English.
        QVERIFY(m_english.load(UiLanguage::englishTranslationFile()));
        m_messages = readTs();
        QVERIFY(!m_messages.isEmpty());
        m_englishOnly = englishOnly(m_messages);
        UsabilityWindows::setUp(m_seams);
        m_seams.setExchanges(&m_exchanges);
    }
    // Qt Test calls this after each data row, also after a failed one, so an English row that ends
    // early does not leave its translators to the next.
    void cleanup() { use(UiLanguage::Japanese); }

    void windows_data() { UsabilityWindows::addRows(); }
    // In Japanese, then in English; the English may shrink a text to fit (TextFit) no
    // further than the Japanese does, or else to 90 % of the window's size.
    void windows()
    {
        QFETCH(QString, name);
        // The Japanese results are kept across the loop and judge the English window, so Japanese
        // must come first in the list below.
        QHash<QString, qreal> japaneseSizes;
        QSet<QString> japaneseClipped;
        QSet<QString> japaneseOverlaps;
        QStringList problems;
        for (const Language language : {UiLanguage::Japanese, UiLanguage::English}) {
            use(language);
            // The window is created after use(), so that its texts are looked up with the
            // translators of this language.
            const UsabilityWindows::Window window = UsabilityWindows::find(name);
            const std::unique_ptr<QWidget> widget = window.make();
            // The same name in both languages, because pathOf() starts each path with it and the
            // paths are compared below.
            widget->setObjectName(name);
            widget->show();
            QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
            QCoreApplication::processEvents();
            if (name == QLatin1String("DlgSearchReport")) {
                // The fixture's line is the test's; searchReport() checks the tool's lines.
                for (auto *text : widget->findChildren<QPlainTextEdit *>())
                    text->clear();
            }
            TextCheck check(language, m_englishOnly);
            check.window(widget.get(), window.dialogTemplate);
            if (auto *main = qobject_cast<NQ48ConfigToolDlg *>(widget.get())) {
                // Menu entries are actions and not widgets, so the walk through the window's
                // children does not reach them.
                for (QAction *action : main->systemMenu()->actions()) {
                    if (!action->isSeparator()) {
                        check.notEmpty(QStringLiteral("system menu"), action->text());
                        check.language(QStringLiteral("system menu"), action->text());
                    }
                }
            }
            if (TestSupport::underWine()) {
                if (language == UiLanguage::Japanese)
                    japaneseClipped = check.clipped();
                // In the Japanese pass this withdraws all that was just found; in the English pass
                // it withdraws the places that were clipped in Japanese too, and what is clipped
                // in English alone remains.
                check.forgiveClipped(japaneseClipped);
            }
            const qreal windowSize = widget->font().pointSizeF();
            for (const QWidget *control : widget->findChildren<QWidget *>()) {
                if (!control->isVisibleTo(widget.get()) || control->objectName().isEmpty())
                    continue;
                const QString where = pathOf(control, widget.get());
                const qreal size = control->font().pointSizeF();
                if (language == UiLanguage::Japanese) {
                    // A control missing from the Japanese window falls back to its own size in the
                    // comparison below, so it never counts as shrunk.
                    japaneseSizes.insert(where, size);
                } else if (size < japaneseSizes.value(where, size)) {
                    qInfo("%s: %.1f pt, in Japanese %.1f pt", qPrintable(where), size,
                          japaneseSizes.value(where));
                    // With a window font of 9 pt the limit is 8.1 pt. A text at 9 pt in Japanese
                    // and 8.5 pt in English is only logged, while at 8 pt it becomes a problem.
                    if (size < 0.9 * windowSize)
                        problems << QStringLiteral("%1: shrunk to %2 pt, in Japanese %3 pt")
                                        .arg(where)
                                        .arg(size)
                                        .arg(japaneseSizes.value(where));
                }
            }
            // A caption grown to its text (LabelFit) may not reach a neighbour that its
            // Japanese leaves alone.
            const QSet<QString> overlaps = overlapsOf(widget.get());
            if (language == UiLanguage::Japanese) {
                japaneseOverlaps = overlaps;
            } else {
                // Overlaps the Japanese window has as well belong to the layout; the difference
                // leaves those that came with the English texts.
                for (const QString &overlap : overlaps - japaneseOverlaps)
                    problems << QStringLiteral("en: overlaps %1").arg(overlap);
            }
            for (const QString &problem : check.problems())
                problems << (language == UiLanguage::English ? QStringLiteral("en: ")
                                                             : QStringLiteral("ja: ")) +
                                problem;
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The lines of a search's details: every kind of line the report has.
    void searchReport_data() { languageRows(); }
    // Fills a report by hand so that its many kinds of line appear without a real search, then
    // shows them in the dialog. The language is set first because the lines are put together from
    // translated texts.
    void searchReport()
    {
        QFETCH(Language, language);
        use(language);
        ExchangeContext &context = testContext();
        const Ipv4Address pc(192, 168, 1, 2);
        // The device table belongs to the shared test context, so the second unit's address is put
        // back after the lines are made.
        const Ipv4Address savedHost = context.DeviceTable[1].hostIpAddress;
        context.DeviceTable[0].hostIpAddress = pc;
        context.DeviceTable[1].hostIpAddress = Ipv4Address(10, 0, 0, 5);
        SearchReport report;
        const Ipv4Address mask(255, 255, 255, 0);
        using Over = SearchReport::PassedOver;
        // The first three hosts each have a different reason for being passed over. The later ones
        // were searched, two of them at the addresses given to the units above.
        report.hosts.push_back(
            {Ipv4Address(127, 0, 0, 1), Ipv4Address(255, 0, 0, 0), Over::Loopback, {}});
        report.hosts.push_back({Ipv4Address(169, 254, 0, 9), mask, Over::Disconnected, {}});
        report.hosts.push_back({Ipv4Address(172, 16, 0, 9), mask, Over::NotChosen, {}});
        report.hosts.push_back({Ipv4Address(172, 17, 0, 9), mask, Over::No, {}});
        SearchReport::Exchange heard{10, 23, 1, {}};
        // Seven different counts, none of them zero, so that no kind of dropped answer is absent
        // and each can be told apart by its number.
        heard.drops = {1, 2, 3, 4, 5, 6, 7};
        report.hosts.push_back({pc, mask, Over::No, heard});
        report.hosts.push_back({Ipv4Address(10, 0, 0, 5), mask, Over::No, {10, 10, 1, {}}});
        report.hadTargets = true;
        report.targetAddresses = 254;
        report.targets = {254, 3, 1, {1, 0, 0, 0, 0, 0, 0}};
        report.targetSendFailures = 2;
        report.silentTargets = {Ipv4Address(10, 20, 30, 40), Ipv4Address(10, 20, 30, 41)};
        report.capReached = true;
        using Finding = FirewallCheck::Finding;
        std::vector<Finding> firewall;
        for (const Finding::Kind kind :
             {Finding::Unreadable, Finding::RuleDropsPort, Finding::RuleDropsUdp,
              Finding::ProgramNotAllowed, Finding::Allows, Finding::InputPolicyDrop})
            firewall.push_back({kind, QStringLiteral("nftables")});
        // Must come before the address is restored, since the context is passed in with the table
        // as set above.
        const QStringList lines = SearchReportText::lines(report, context, firewall);
        context.DeviceTable[1].hostIpAddress = savedHost;
        // Guards against a report that comes out nearly empty, whose few lines would pass the text
        // check without showing much.
        QVERIFY(lines.size() > 15);
        DlgSearchReport dialog(lines, StringTable::format(IDS_OFFER_NEW_ADDRESS, {2}));
        TextCheck check(language, m_englishOnly);
        checkModal(dialog, [&] { check.window(&dialog); });
        QVERIFY2(check.problems().isEmpty(), qPrintable(check.problems().join(u'\n')));
    }

    void progress_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<Language>("language");
        const char *names[] = {"search", "write", "firmware", "pin monitor", "factory reset"};
        // Five kinds in two languages make ten rows. The number is an index into kinds[] in
        // progress(), so the names here must keep the order of that table.
        for (int kind = 0; kind < 5; ++kind) {
            QTest::addRow("%s, ja", names[kind]) << kind << UiLanguage::Japanese;
            QTest::addRow("%s, en", names[kind]) << kind << UiLanguage::English;
        }
    }
    void progress()
    {
        QFETCH(int, kind);
        QFETCH(Language, language);
        use(language);
        const DeviceEntry &unit = testContext().DeviceTable[0];
        const QString wait = StringTable::load(IDS_PLEASE_WAIT) + QStringLiteral("\n\n") +
                             StringTable::load(IDS_ESC_TO_ABORT);
        SearchOperation search("find    ");
        WriteConfigOperation write(unit);
        FirmwareOperation transfer(unit, QByteArray(196608, char(0xA5)));
        PinMonitorOperation monitor(unit);
        FactoryResetOperation reset(unit.macAddress, &unit, false);
        using Look = DlgProcess::Look;
        // The presentations hold texts loaded in the chosen language, so the table is built in
        // each row after use(). Five operations exist but only the chosen one runs; they are
        // declared before the dialog and so are destroyed after it.
        const struct
        {
            DeviceOperation *operation;
            DlgProcess::Presentation presentation;
        } kinds[] = {
            {&search, {Look::Busy, StringTable::load(IDS_SEARCHING), wait}},
            {&write, {Look::Busy, StringTable::load(IDS_WRITING_CONFIG), wait}},
            {&transfer,
             {Look::Transfer, StringTable::load(IDS_WRITING_FIRMWARE),
              StringTable::load(IDS_FIRMWARE_UPDATE_NOTE) + u'\n' +
                  StringTable::load(IDS_ESC_TO_ABORT)}},
            {&monitor, {Look::PinMonitor, StringTable::load(IDS_PIN_MONITOR), QString()}},
            {&reset, {Look::Busy, StringTable::load(IDS_FACTORY_RESETTING), wait}},
        };
        DlgProcess dialog(testContext(), *kinds[kind].operation, kinds[kind].presentation);
        TextCheck check(language, m_englishOnly);
        checkModal(dialog, [&] {
            // The transfer's figures and the pin states arrive a moment after the start.
            QTest::qWait(300);
            check.window(&dialog);
        });
        QVERIFY2(check.problems().isEmpty(), qPrintable(check.problems().join(u'\n')));
    }

    void journal_data() { languageRows(); }
    void journal()
    {
        QFETCH(Language, language);
        use(language);
        // Both journal notices are passed in as lines, the second with 2 filled in as its number,
        // so the dialog shows translated text without a journal on disk.
        DlgJournal dialog(
            {StringTable::load(IDS_JOURNAL_EMPTY), StringTable::format(IDS_JOURNAL_SKIPPED, {2})});
        TextCheck check(language, m_englishOnly);
        checkModal(dialog, [&] { check.window(&dialog); });
        QVERIFY2(check.problems().isEmpty(), qPrintable(check.problems().join(u'\n')));
    }

    // The firmware file dialog as the command opens it: Qt's own (offscreen has no
    // platform dialog), whose texts come from Qt's Japanese or are Qt's English.
    void fileDialog_data() { languageRows(); }
    void fileDialog()
    {
        QFETCH(Language, language);
        use(language);
        const std::unique_ptr<QFileDialog> dialog = FileDialogService::createDialog(
            nullptr,
            {StringTable::load(IDS_SELECT_FIRMWARE_FILE), TestSupport::temporaryFolder(),
             QStringLiteral("nq48_*.bin"),
             QCoreApplication::translate("MainCommands", "NQ48 firm data file (nq48_*.bin)"),
             QStringLiteral("bin")});
        // A native dialog has no Qt labels to read. Under Wine their absence means just that, and
        // the test is skipped.
        if (TestSupport::underWine() && dialog->findChildren<QLabel *>().isEmpty())
            QSKIP("the platform's own file dialog, whose texts are the desktop's");
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        QCoreApplication::processEvents();
        TextCheck check(language, m_englishOnly);
        check.window(dialog.get());
        // Qt lays out its own dialog, and elides the folder's path in its combo box.
        check.forgiveClipped(check.clipped());
        QStringList buttons;
        for (const QPushButton *button : dialog->findChildren<QPushButton *>())
            buttons << button->text();
        // Asked for by name because TextCheck knows English only from the tool's own translations;
        // a Qt text left in English could otherwise go unnoticed in the Japanese dialog.
        QVERIFY2(buttons.contains(language == UiLanguage::English ? QStringLiteral("Cancel")
                                                                  : QStringLiteral("キャンセル")),
                 qPrintable(buttons.join(u'|')));
        QVERIFY2(check.problems().isEmpty(), qPrintable(check.problems().join(u'\n')));
    }

    // Every message the tool's message boxes show, in a box with every button they use.
    void messageBoxes_data() { languageRows(); }
    void messageBoxes()
    {
        QFETCH(Language, language);
        use(language);
        QStringList texts;
        // Walks the ids as one unbroken range, so a message added outside these two ends would not
        // be shown. Ten arguments are supplied for each text, however many it uses.
        for (int id = IDS_SOCKET_INIT_FAILED; id <= IDS_LAST_ENTRY; ++id) {
            // The blank column title is no message.
            if (!StringTable::load(id).trimmed().isEmpty())
                texts << StringTable::format(id, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        }
        const QSet<QByteArray> messageContexts{"DevicePage", "DlgAppSetting", "DlgPassword",
                                               "MainCommands"};
        // These contexts hold texts that are looked up by source and not by id. In Japanese the
        // tool's translator is not installed, so translate() gives the source text itself.
        for (const TsMessage &message : std::as_const(m_messages)) {
            if (messageContexts.contains(message.context))
                texts << QCoreApplication::translate(message.context.constData(),
                                                     message.source.constData());
        }
        // A floor for the number of messages gathered: if a context were renamed or the table came
        // out blank, the test would otherwise pass with little shown.
        QVERIFY(texts.size() > 80);
        TextCheck check(language, m_englishOnly);
        // Shows one box at a time without exec(), so nothing has to close it; the box is destroyed
        // when the lambda returns. A failed QVERIFY leaves the lambda only, and the remaining
        // texts are still shown.
        auto showBox = [&check](const QString &text, QMessageBox::StandardButtons buttons) {
            const std::unique_ptr<QMessageBox> box = MessageBoxService::createBox(
                nullptr, {MessageBoxService::appTitle(), text, QMessageBox::Warning, buttons});
            // The first 24 characters of the message go into the name, so that a reported problem
            // tells which box it came from.
            box->setObjectName(QStringLiteral("message box \"%1\"").arg(text.left(24)));
            box->show();
            QVERIFY(QTest::qWaitForWindowExposed(box.get()));
            check.notEmpty(box->objectName(), box->text());
            check.window(box.get());
        };
        for (const QString &text : std::as_const(texts))
            showBox(text, QMessageBox::Ok);
        // The tool's own pairs, and every other button it labels, two at a time.
        const QString text = StringTable::load(IDS_CONFIRM_PROCEED);
        for (const QMessageBox::StandardButtons buttons :
             {QMessageBox::Yes | QMessageBox::No, QMessageBox::Ok | QMessageBox::Help,
              QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Abort | QMessageBox::Retry,
              QMessageBox::Ignore | QMessageBox::Close})
            showBox(text, buttons);
        QVERIFY2(check.problems().isEmpty(), qPrintable(check.problems().join(u'\n')));
    }

private:
    // The rows shared by the tests that run once for each language. It is not a slot, so Qt Test
    // does not take it for a test of its own.
    void languageRows()
    {
        QTest::addColumn<Language>("language");
        QTest::newRow("ja") << UiLanguage::Japanese;
        QTest::newRow("en") << UiLanguage::English;
    }

    // As start-up installs them: Qt's Japanese for the Japanese windows, the tool's
    // English (and Qt's own English) for the English ones.
    void use(Language language)
    {
        // Both translators are taken out before one is installed, so the result does not depend on
        // the language before and none is installed twice. Removing one that is not installed has
        // no effect.
        QCoreApplication::removeTranslator(&m_english);
        if (m_qtJapanese)
            QCoreApplication::removeTranslator(m_qtJapanese);
        if (language == UiLanguage::English)
            QCoreApplication::installTranslator(&m_english);
        else if (m_qtJapanese)
            QCoreApplication::installTranslator(m_qtJapanese);
    }

    // Not owned here: the application object is its parent.
    QTranslator *m_qtJapanese = nullptr;
    // A member because an installed translator is used by address and must live as long as texts
    // are looked up through it.
    QTranslator m_english;
    QList<TsMessage> m_messages;
    QSet<QString> m_englishOnly;
    // Declared before m_seams, which is given its address, and therefore destroyed after it.
    WaitingExchanges m_exchanges;
    GuiSeams m_seams;
};

QTEST_MAIN(TestWindowTexts)
#include "tst_windowtexts.moc"
