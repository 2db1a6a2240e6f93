/*
 * Tests that a dialog described as a list of control templates turns into the right Qt widgets.
 * The builder tests follow one path: dialogWith() wraps the controls in a template,
 * DialogBuilder::build() fills an empty widget from it, and the results are fetched by id through
 * widget() or control<T>(). The unit tests cover the step from dialog units to pixels, which
 * depends on the letter sizes of the dialog font. Further tests cover the factory for custom kinds
 * and the choice of font faces in UiFonts. The last two change process-wide state, the choice file
 * and the application font, and reset it through scope guards.
 */
#include "TestSupport.h"
#include "widgets/builder/ControlFactory.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/controls/CStaticEx.h"
#include "widgets/controls/DigitsOnlyEdit.h"
#include "widgets/controls/IpAddressControl.h"
#include "widgets/controls/PasswordEdit.h"
#include "widgets/platform/UiFonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

// Both types are columns in the kinds and alignment tables; the declarations let QTest store them
// and QFETCH read them back by type.
Q_DECLARE_METATYPE(ControlKind)
Q_DECLARE_METATYPE(ControlStyles)

namespace {
// Wraps controls in a template of 200 by 120 dialog units, the size that tests below convert to
// pixels and compare with. The default styles give a dialog with a title bar and a close button;
// windowKinds() passes others. The list is taken by value and moved on, which saves a second copy.
DialogTemplate dialogWith(QList<ControlTemplate> controls,
                          DialogStyles styles = DialogStyle::Caption | DialogStyle::SystemMenu)
{
    return {100,    QStringLiteral("テスト"), {QStringLiteral("MS UI Gothic"), 9}, 200, 120,
            styles, std::move(controls)};
}

// A control of its own for the factory test.
class ProbeWidget : public QLabel
{
    Q_OBJECT
public:
    // Takes the parent that the factory hands over, so the functions registered in customKinds()
    // can build it in place. As a QLabel it has a text and an alignment, which show whether the
    // builder's common styles reach a registered kind.
    explicit ProbeWidget(QWidget *parent = nullptr) : QLabel(parent) {}
};
} // namespace

class TestDialogBuilder : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::clearSettings(); }

    void dialogUnitsToPixels_data();
    void dialogUnitsToPixels();
    void baseUnitsFollowTheDialogFont();
    void placesControlsAndSizesTheDialog();
    void lookupById();
    void kinds_data();
    void kinds();
    void styles();
    void alignment_data();
    void alignment();
    void radioGroups();
    void tabOrderFollowsTemplateOrder();
    void groupBoxesStayBehind();
    void windowKinds();
    void customKinds();
    void fontSubstitutes();
    void fontChoicesKeptBetweenStarts();
    void japaneseApplicationFont();
};

void TestDialogBuilder::dialogUnitsToPixels_data()
{
    QTest::addColumn<QRect>("units");
    QTest::addColumn<QSize>("base");
    QTest::addColumn<QRect>("pixels");
    // x * baseX / 4 and y * baseY / 8, rounded half away from zero.
    QTest::newRow("6x12") << QRect(7, 14, 154, 319) << QSize(6, 12) << QRect(11, 21, 231, 479);
    // Halves go up, as in the row above, where 7 * 6 / 4 is 10.5 and gives 11. Here 14 * 18 / 8 is
    // 31.5 and gives 32, while 51 * 7 / 4 is 89.25 and gives 89.
    QTest::newRow("7x18") << QRect(380, 8, 51, 14) << QSize(7, 18) << QRect(665, 18, 89, 32);
    QTest::newRow("zero") << QRect(0, 0, 0, 0) << QSize(6, 12) << QRect(0, 0, 0, 0);
    // Width and height are scaled on their own, not as the distance between rounded edges. Here 1
    // * 6 / 4 is 1.5 and gives 2, whereas the edges 229 and 230 would land on 344 and 345, just 1
    // apart.
    QTest::newRow("1 unit line") << QRect(229, 338, 1, 23) << QSize(6, 12)
                                 << QRect(344, 507, 2, 35);
}

void TestDialogBuilder::dialogUnitsToPixels()
{
    QFETCH(QRect, units);
    QFETCH(QSize, base);
    QFETCH(QRect, pixels);
    QCOMPARE(DialogBuilder::toPixels(units, base), pixels);
}

void TestDialogBuilder::baseUnitsFollowTheDialogFont()
{
    const QFont small = UiFonts::create({QStringLiteral("MS UI Gothic"), 9});
    const QFont large = UiFonts::create({QStringLiteral("MS UI Gothic"), 18});
    const QSize smallUnits = DialogBuilder::baseUnitsFor(small);
    const QSize largeUnits = DialogBuilder::baseUnitsFor(large);
    QCOMPARE(smallUnits.height(), QFontMetrics(small).height());
    const int letters = QFontMetrics(small).horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The width is the average over 52 letters, rounded to a whole pixel. Rounding is off by at
    // most half a pixel, which makes 26 over 52 letters: a sum of 330 gives 6, and 6 * 52 = 312 is
    // 18 away.
    QVERIFY(qAbs(smallUnits.width() * 52 - letters) <= 26);
    QVERIFY(largeUnits.width() > smallUnits.width());
    QVERIFY(largeUnits.height() > smallUnits.height());
}

void TestDialogBuilder::placesControlsAndSizesTheDialog()
{
    QDialog dialog;
    DialogBuilder builder;
    builder.build(&dialog,
                  dialogWith({{1, ControlKind::PushButton, QStringLiteral("OK"), 10, 20, 40, 16}}));
    // The builder keeps the font and the units of the dialog it built, so the expected pixels
    // below can be worked out with the builder's own conversion.
    QCOMPARE(builder.baseUnits(), DialogBuilder::baseUnitsFor(builder.dialogFont()));
    QCOMPARE(dialog.font(), builder.dialogFont());
    QCOMPARE(builder.widget(1)->geometry(), builder.toPixels(QRect(10, 20, 40, 16)));
    QCOMPARE(dialog.size(), builder.toPixels(QRect(0, 0, 200, 120)).size());
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize()); // not resizable
    QCOMPARE(dialog.windowTitle(), QStringLiteral("テスト"));
}

void TestDialogBuilder::lookupById()
{
    QDialog dialog;
    DialogBuilder builder;
    builder.build(&dialog,
                  dialogWith({{1, ControlKind::PushButton, QStringLiteral("OK"), 0, 0, 40, 14},
                              {IDC_STATIC, ControlKind::Static, QStringLiteral("a"), 0, 20, 40, 8},
                              {1022, ControlKind::Edit, {}, 0, 30, 40, 14}}));
    // IDC_OK is the id 1 of the first control. The lookup gives null both for a control of another
    // class and for an id the template does not have, so callers can test the result.
    QVERIFY(builder.control<QPushButton>(IDC_OK));
    QVERIFY(!builder.control<QCheckBox>(IDC_OK)); // wrong class
    QVERIFY(!builder.widget(IDC_CANCEL));
    QCOMPARE(builder.widget(1022)->objectName(), QStringLiteral("ctl1022"));
    // The static find() gets the same edit from the dialog alone, so code without the builder can
    // look controls up too.
    QCOMPARE(DialogBuilder::find<QLineEdit>(&dialog, 1022), builder.control<QLineEdit>(1022));
    const QList<int> ids = builder.ids();
    // Compared as sets, so the order of ids() is left open. IDC_STATIC is not listed, as it does
    // not stand for one particular control, though its label is created.
    QCOMPARE(QSet<int>(ids.cbegin(), ids.cend()), (QSet<int>{1, 1022}));
    QCOMPARE(dialog.findChildren<QLabel *>().size(), 1); // the unnamed static exists too

    // A widget may be deleted without telling the builder; the lookup must notice that and give
    // null.
    delete builder.widget(1022);
    QVERIFY(!builder.widget(1022)); // no dangling pointer
}

void TestDialogBuilder::kinds_data()
{
    QTest::addColumn<ControlKind>("kind");
    QTest::addColumn<ControlStyles>("styles");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("expectedClass");
    // Typed as the flag set because QTest checks that a value has exactly the column's type. A
    // single ControlStyle is wrapped for the same reason, while two joined by | already form a
    // ControlStyles.
    const ControlStyles none = ControlStyle::None;
    QTest::newRow("push button") << ControlKind::PushButton << none << QString()
                                 << QStringLiteral("QPushButton");
    QTest::newRow("check box") << ControlKind::CheckBox << none << QString()
                               << QStringLiteral("QCheckBox");
    QTest::newRow("radio") << ControlKind::RadioButton << none << QString()
                           << QStringLiteral("QRadioButton");
    QTest::newRow("group box") << ControlKind::GroupBox << none << QString()
                               << QStringLiteral("QGroupBox");
    QTest::newRow("static") << ControlKind::Static << none << QString() << QStringLiteral("QLabel");
    QTest::newRow("frame") << ControlKind::Frame << none << QString() << QStringLiteral("QFrame");
    QTest::newRow("icon") << ControlKind::Icon << none << QString() << QStringLiteral("QLabel");
    QTest::newRow("edit") << ControlKind::Edit << none << QString() << QStringLiteral("QLineEdit");
    // The styles decide the class of an edit: Number, Password and MultiLine each lead to a
    // different one, and no style gives a plain QLineEdit.
    QTest::newRow("number edit") << ControlKind::Edit << ControlStyles(ControlStyle::Number)
                                 << QString() << QStringLiteral("DigitsOnlyEdit");
    QTest::newRow("password edit") << ControlKind::Edit << ControlStyles(ControlStyle::Password)
                                   << QString() << QStringLiteral("PasswordEdit");
    QTest::newRow("multi-line edit")
        << ControlKind::Edit << (ControlStyle::MultiLine | ControlStyle::ReadOnly) << QString()
        << QStringLiteral("QPlainTextEdit");
    QTest::newRow("combo box") << ControlKind::ComboBox << none << QString()
                               << QStringLiteral("QComboBox");
    QTest::newRow("list view") << ControlKind::ListView << none << QString()
                               << QStringLiteral("QTableWidget");
    QTest::newRow("tab control") << ControlKind::TabControl << none << QString()
                                 << QStringLiteral("QTabWidget");
    QTest::newRow("IP address") << ControlKind::IpAddress << none << QString()
                                << QStringLiteral("IpAddressControl");
    QTest::newRow("CStaticEx") << ControlKind::Custom << none << QStringLiteral("CStaticEx")
                               << QStringLiteral("CStaticEx");
}

void TestDialogBuilder::kinds()
{
    QFETCH(ControlKind, kind);
    QFETCH(ControlStyles, styles);
    QFETCH(QString, className);
    QFETCH(QString, expectedClass);
    QDialog dialog;
    DialogBuilder builder;
    builder.build(&dialog, dialogWith({{1000, kind, QStringLiteral("テキスト"), 5, 5, 60, 40,
                                        styles, className}}));
    QWidget *widget = builder.widget(1000);
    QVERIFY(widget);
    // The exact class is compared. A cast to QLineEdit would also accept the digits-only and
    // password edits, so it would miss a wrong choice among them.
    QCOMPARE(QString::fromLatin1(widget->metaObject()->className()), expectedClass);
    QCOMPARE(widget->parentWidget(), &dialog);
}

void TestDialogBuilder::styles()
{
    QDialog dialog;
    DialogBuilder builder;
    // One dialog holds all the controls, so the checks below also show that a style stays with its
    // own control. The dialog is not shown, which is why they ask isHidden() rather than
    // isVisible().
    builder.build(
        &dialog, dialogWith({
                     {1, ControlKind::PushButton, QStringLiteral("検索実行"), 0, 0, 40, 14,
                      ControlStyle::DefaultButton},
                     {1041, ControlKind::PushButton, QStringLiteral("削除"), 0, 20, 40, 14,
                      ControlStyle::Flat},
                     {1022,
                      ControlKind::Edit,
                      {},
                      0,
                      40,
                      40,
                      14,
                      ControlStyle::Password | ControlStyle::AlignCenter},
                     {1055, ControlKind::Edit, {}, 0, 60, 40, 14, ControlStyle::ReadOnly},
                     {1015, ControlKind::PushButton, QStringLiteral("ファーム更新"), 50, 0, 40, 14,
                      ControlStyle::Disabled},
                     {1016, ControlKind::PushButton, QStringLiteral("PIN Monitor"), 50, 20, 40, 14,
                      ControlStyle::Hidden},
                     {1027, ControlKind::RadioButton, QStringLiteral("Mixed (Sever && Client)"), 50,
                      40, 80, 10, ControlStyle::Hidden | ControlStyle::Disabled},
                     {1015 + 100,
                      ControlKind::ComboBox,
                      {},
                      50,
                      60,
                      80,
                      60,
                      ControlStyle::None,
                      {},
                      {QStringLiteral("1200"), QStringLiteral("2400")}},
                     {1043, ControlKind::Icon, QStringLiteral("IDI_WARNING"), 100, 0, 16, 21},
                     {1024, ControlKind::Custom, QStringLiteral("xx.xx"), 100, 30, 51, 14,
                      ControlStyle::AlignCenter | ControlStyle::VCenter | ControlStyle::Transparent,
                      QStringLiteral("CStaticEx")},
                     {1052, ControlKind::Edit, QStringLiteral("line 1\nline 2"), 100, 50, 80, 19,
                      ControlStyle::ReadOnly | ControlStyle::MultiLine | ControlStyle::Hidden},
                 }));
    QVERIFY(builder.control<QPushButton>(1)->isDefault());
    QVERIFY(!builder.control<QPushButton>(1041)->isDefault());
    QVERIFY(builder.control<QPushButton>(1041)->isFlat());
    auto *password = builder.control<PasswordEdit>(1022);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(password->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(builder.control<QLineEdit>(1055)->isReadOnly());
    QVERIFY(!builder.control<QLineEdit>(1022)->isReadOnly());
    QVERIFY(!builder.widget(1015)->isEnabled());
    QVERIFY(builder.widget(1016)->isHidden());
    // Hidden and Disabled are independent: 1016 is hidden but enabled, while 1027 carries both.
    QVERIFY(builder.widget(1016)->isEnabled());
    QVERIFY(builder.widget(1027)->isHidden());
    QVERIFY(!builder.widget(1027)->isEnabled());
    // The double ampersand stays in the text. Qt draws it as one &, whereas a single one would
    // mark a shortcut key.
    QCOMPARE(builder.control<QRadioButton>(1027)->text(),
             QStringLiteral("Mixed (Sever && Client)"));

    auto *combo = builder.control<QComboBox>(1115);
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(1), QStringLiteral("2400"));
    QVERIFY(!combo->isEditable());
    // One line high, not the height of the dropped list.
    QVERIFY(combo->height() < builder.toPixels(QRect(0, 0, 80, 60)).height());

    // The text of an icon control is taken as the name of a picture, so the label must hold a
    // pixmap.
    QVERIFY(!builder.control<QLabel>(1043)->pixmap().isNull());

    auto *version = builder.control<CStaticEx>(1024);
    QCOMPARE(version->text(), QStringLiteral("xx.xx"));
    QCOMPARE(version->alignment(), Qt::AlignHCenter | Qt::AlignVCenter);
    QVERIFY(version->isTransparent());

    auto *multi = builder.control<QPlainTextEdit>(1052);
    QVERIFY(multi->isReadOnly());
    QCOMPARE(multi->toPlainText(), QStringLiteral("line 1\nline 2"));
    QVERIFY(multi->isHidden());
}

void TestDialogBuilder::alignment_data()
{
    QTest::addColumn<ControlKind>("kind");
    QTest::addColumn<ControlStyles>("styles");
    QTest::addColumn<int>("expected");
    // A static text sits at the top unless VCenter is given, while an edit is centred vertically
    // without it.
    QTest::newRow("static left") << ControlKind::Static << ControlStyles(ControlStyle::None)
                                 << int(Qt::AlignLeft | Qt::AlignTop);
    QTest::newRow("static centre")
        << ControlKind::Static << ControlStyles(ControlStyle::AlignCenter)
        << int(Qt::AlignHCenter | Qt::AlignTop);
    QTest::newRow("static right") << ControlKind::Static << ControlStyles(ControlStyle::AlignRight)
                                  << int(Qt::AlignRight | Qt::AlignTop);
    QTest::newRow("static centred both ways")
        << ControlKind::Static << (ControlStyle::AlignCenter | ControlStyle::VCenter)
        << int(Qt::AlignHCenter | Qt::AlignVCenter);
    QTest::newRow("edit left") << ControlKind::Edit << ControlStyles(ControlStyle::None)
                               << int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("number edit right")
        << ControlKind::Edit << (ControlStyle::Number | ControlStyle::AlignRight)
        << int(Qt::AlignRight | Qt::AlignVCenter);
    QTest::newRow("number edit centred")
        << ControlKind::Edit << (ControlStyle::Number | ControlStyle::AlignCenter)
        << int(Qt::AlignHCenter | Qt::AlignVCenter);
}

void TestDialogBuilder::alignment()
{
    QFETCH(ControlKind, kind);
    QFETCH(ControlStyles, styles);
    QFETCH(int, expected);
    QDialog dialog;
    DialogBuilder builder;
    builder.build(&dialog, dialogWith({{1, kind, QStringLiteral("x"), 0, 0, 50, 14, styles}}));
    // control<QLabel>() gives null for an edit, so one function serves both kinds: statics are
    // read as QLabel, edits as QLineEdit.
    if (auto *label = builder.control<QLabel>(1))
        QCOMPARE(int(label->alignment()), expected);
    else
        QCOMPARE(int(builder.control<QLineEdit>(1)->alignment()), expected);
}

void TestDialogBuilder::radioGroups()
{
    QDialog dialog;
    DialogBuilder builder;
    // Three groups come out of this list. The label between 1018 and 1025 ends the first, 1025 to
    // 1027 form the second, and GroupStart on 1040 opens the third although it follows another
    // radio button directly.
    builder.build(&dialog,
                  dialogWith({
                      {1017, ControlKind::RadioButton, QStringLiteral("手動設定"), 0, 0, 60, 10},
                      {1018, ControlKind::RadioButton, QStringLiteral("DHCP"), 0, 12, 60, 10},
                      {1002, ControlKind::Static, QStringLiteral("label"), 0, 24, 60, 8},
                      {1025, ControlKind::RadioButton, QStringLiteral("TCP Server"), 0, 36, 60, 10},
                      {1026, ControlKind::RadioButton, QStringLiteral("TCP Client"), 0, 48, 60, 10},
                      {1027, ControlKind::RadioButton, QStringLiteral("Mixed"), 0, 60, 60, 10},
                      {1040, ControlKind::RadioButton, QStringLiteral("A"), 80, 0, 60, 10,
                       ControlStyle::GroupStart},
                  }));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto radio = [&](int id) { return builder.control<QRadioButton>(id); };
    // On the indicator: a radio button only takes clicks on its indicator and text.
    auto click = [&](int id) {
        // x = 6 falls on the indicator at the left edge, and half the height keeps the click on
        // its line.
        QTest::mouseClick(radio(id), Qt::LeftButton, {}, QPoint(6, radio(id)->height() / 2));
    };
    for (int id : {1017, 1018, 1025, 1026, 1027, 1040})
        QVERIFY(!radio(id)->isChecked()); // nothing checked until someone checks

    click(1017);
    click(1026);
    QVERIFY(radio(1017)->isChecked());
    QVERIFY(radio(1026)->isChecked());

    click(1018);
    QVERIFY(radio(1018)->isChecked());
    QVERIFY(!radio(1017)->isChecked());
    QVERIFY(radio(1026)->isChecked()); // other group untouched

    click(1018); // clicking the checked one keeps it
    QVERIFY(radio(1018)->isChecked());

    click(1040); // a group of its own
    QVERIFY(radio(1040)->isChecked());
    QVERIFY(radio(1026)->isChecked());

    // Checking in code touches only that button; clearing works too.
    radio(1025)->setChecked(true);
    // Two buttons of one group are now checked. Qt's own exclusive groups would clear 1026 at this
    // point and would refuse to uncheck the last checked button, so the exclusion has to come from
    // clicks alone.
    QVERIFY(radio(1025)->isChecked());
    QVERIFY(radio(1026)->isChecked());
    radio(1025)->setChecked(false);
    radio(1026)->setChecked(false);
    QVERIFY(!radio(1025)->isChecked());
    QVERIFY(!radio(1026)->isChecked());
}

void TestDialogBuilder::tabOrderFollowsTemplateOrder()
{
    QDialog dialog;
    DialogBuilder builder;
    // Places deliberately out of reading order: the template order decides.
    builder.build(&dialog,
                  dialogWith({
                      {1, ControlKind::PushButton, QStringLiteral("OK"), 100, 100, 40, 14},
                      {2, ControlKind::PushButton, QStringLiteral("キャンセル"), 0, 100, 40, 14},
                      {1022, ControlKind::Edit, {}, 50, 0, 40, 14},
                      {IDC_STATIC, ControlKind::Static, QStringLiteral("x"), 0, 0, 40, 8},
                      {1007, ControlKind::IpAddress, {}, 0, 20, 100, 14},
                      {1053, ControlKind::GroupBox, QStringLiteral("g"), 0, 0, 190, 90},
                      {1023, ControlKind::CheckBox, QStringLiteral("文字表示"), 0, 40, 60, 12},
                      {1056, ControlKind::ComboBox, {}, 0, 60, 60, 40},
                  }));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Starts at the OK button, first in the template, so the walk begins with the second entry and
    // ends by wrapping round to OK.
    builder.widget(1)->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), builder.widget(1));

    // The static and the group box take no focus and are left out. The address control counts as
    // one stop: Tab enters at its first field and leaves for the check box without visiting the
    // other three.
    const QList<QWidget *> expected{builder.widget(2),
                                    builder.widget(1022),
                                    builder.control<IpAddressControl>(1007)->field(0),
                                    builder.widget(1023),
                                    builder.widget(1056),
                                    builder.widget(1)};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

void TestDialogBuilder::groupBoxesStayBehind()
{
    QDialog dialog;
    DialogBuilder builder;
    // The list comes first in the template and the frame around it later.
    builder.build(&dialog,
                  dialogWith({
                      {1000, ControlKind::ListView, {}, 15, 30, 140, 60},
                      {1034, ControlKind::GroupBox, QStringLiteral("検索結果"), 7, 14, 154, 90},
                      {1036, ControlKind::Frame, {}, 10, 20, 180, 80},
                  }));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QWidget *list = builder.widget(1000);
    // The centre of the list lies inside both the group box and the frame. childAt() gives the
    // innermost widget, which for a table is its viewport, hence the isAncestorOf() below.
    QWidget *hit = dialog.childAt(list->geometry().center());
    QVERIFY(hit == list || list->isAncestorOf(hit));
    // The group box must not catch clicks or focus either, so the controls inside it stay usable.
    QVERIFY(builder.widget(1034)->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(builder.widget(1034)->focusPolicy(), Qt::NoFocus);
}

void TestDialogBuilder::windowKinds()
{
    {
        QDialog popup;
        DialogBuilder builder;
        // Without the Caption style the dialog has no frame, and StayOnTop keeps it above other
        // windows.
        builder.build(&popup, dialogWith({}, DialogStyle::StayOnTop));
        QVERIFY(popup.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(popup.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    {
        QDialog framed;
        DialogBuilder builder;
        // Caption and SystemMenu, the defaults of dialogWith(), give a title and a close button
        // but neither minimize nor maximize.
        builder.build(&framed, dialogWith({}));
        QVERIFY(!framed.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(framed.windowFlags().testFlag(Qt::WindowTitleHint));
        QVERIFY(framed.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!framed.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!framed.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    }
    {
        QWidget parent;
        auto *page = new QWidget(&parent);
        DialogBuilder builder;
        // With Child the result is a page inside its parent. It gets the template's size as a
        // starting size, not as the fixed size a dialog gets in placesControlsAndSizesTheDialog().
        builder.build(page, dialogWith({}, DialogStyle::Child));
        QVERIFY(!page->isWindow());
        QCOMPARE(page->size(), builder.toPixels(QRect(0, 0, 200, 120)).size());
        QVERIFY(page->minimumSize() != page->maximumSize()); // a page may be resized
    }
}

void TestDialogBuilder::customKinds()
{
    QVERIFY(ControlFactory::isRegistered(QStringLiteral("CStaticEx")));
    QVERIFY(!ControlFactory::isRegistered(QStringLiteral("ProbeWidget")));
    // Registering a free name succeeds and makes it known. The function builds the widget with the
    // parent it is given, so that parent owns it.
    QVERIFY(ControlFactory::registerKind(QStringLiteral("ProbeWidget"),
                                         [](QWidget *parent) { return new ProbeWidget(parent); }));
    QVERIFY(ControlFactory::isRegistered(QStringLiteral("ProbeWidget")));
    // The project's own kinds cannot be replaced.
    QVERIFY(!ControlFactory::registerKind(QStringLiteral("CStaticEx"),
                                          [](QWidget *parent) { return new ProbeWidget(parent); }));
    QWidget host;
    // The refused registration must leave the existing kind in place, so the name still gives a
    // CStaticEx and not a ProbeWidget.
    QVERIFY(qobject_cast<CStaticEx *>(ControlFactory::create(QStringLiteral("CStaticEx"), &host)));

    QDialog dialog;
    DialogBuilder builder;
    // Announced before build(), because the warning is given there. QTest also fails the test when
    // an announced message does not come, so this checks that the warning really appears.
    QTest::ignoreMessage(QtWarningMsg,
                         "DialogBuilder: no control class \"Missing\" registered for id 1052");
    builder.build(&dialog, dialogWith({
                               {1046, ControlKind::Custom, QStringLiteral("text"), 0, 0, 90, 20,
                                ControlStyle::AlignRight, QStringLiteral("ProbeWidget")},
                               {1052,
                                ControlKind::Custom,
                                {},
                                0,
                                30,
                                90,
                                20,
                                ControlStyle::Hidden,
                                QStringLiteral("Missing")},
                           }));
    auto *probe = builder.control<ProbeWidget>(1046);
    QVERIFY(probe);
    QCOMPARE(probe->text(), QStringLiteral("text")); // common styles still applied
    QCOMPARE(probe->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // An unregistered class still gives a placeholder, so the dialog opens.
    QWidget *missing = builder.widget(1052);
    QVERIFY(missing);
    QCOMPARE(missing->objectName(), QStringLiteral("ctl1052"));
    QVERIFY(missing->isHidden());
}

void TestDialogBuilder::fontSubstitutes()
{
    if (TestSupport::underWine())
        QSKIP("Wine maps MS Shell Dlg to a face without Japanese (Japanese Windows maps it to "
              "MS UI Gothic): to be tried on Japanese Windows");
    const QStringList installed = QFontDatabase::families();
    for (const QString &face :
         {QStringLiteral("MS UI Gothic"), QStringLiteral("BIZ UDゴシック"),
          QStringLiteral("BIZ UDPゴシック"), QStringLiteral("MS Shell Dlg")}) {
        const QString family = UiFonts::resolveFace(face);
        QVERIFY2(installed.contains(family, Qt::CaseInsensitive), qPrintable(family));
        // On a machine without a Japanese font the second check cannot hold, so there just the
        // first one is made: the face that comes back has to be installed.
        if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
            continue;
        QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese),
                 qPrintable(face + QStringLiteral(" -> ") + family));
    }
    // For Consolas the substitute has to be of fixed pitch too, so that columns still line up.
    const QString mono = UiFonts::resolveFace(QStringLiteral("Consolas"));
    QVERIFY(installed.contains(mono, Qt::CaseInsensitive));
    QVERIFY2(QFontDatabase::isFixedPitch(mono), qPrintable(mono));

    // 600 is the weight QFont calls DemiBold. The two flags after it are italic and underline, as
    // the later create() call with 400, true, true shows, and the last one asks for fixed pitch.
    const QFont version =
        UiFonts::create({QStringLiteral("Consolas"), 10, 600, false, false, true});
    QCOMPARE(version.family(), mono);
    QCOMPARE(version.pointSizeF(), 10.0);
    QCOMPARE(version.weight(), QFont::DemiBold);
    QVERIFY(version.fixedPitch());

    const QFont base = UiFonts::create({QStringLiteral("BIZ UDゴシック"), 8});
    // derive() changes size and weight but keeps the family. Half points must survive, which is
    // why sizes are compared through pointSizeF().
    const QFont title = UiFonts::derive(base, 12.5, 600);
    QCOMPARE(title.family(), base.family());
    QCOMPARE(title.pointSizeF(), 12.5);
    QCOMPARE(title.weight(), QFont::DemiBold);
    const QFont underlined = UiFonts::create({QStringLiteral("MS UI Gothic"), 9, 400, true, true});
    QVERIFY(underlined.italic());
    QVERIFY(underlined.underline());

    const QFont natural = UiFonts::derive(base, 10.5, 600);
    const QFont narrow = UiFonts::withAverageCharWidth(natural, 8);
    QCOMPARE(narrow.family(), natural.family());
    QCOMPARE(narrow.pointSizeF(), 10.5);
    // Stretch is 0 while none has been set, so a positive value shows that the width was changed
    // by stretching, with the point size left alone. One pixel of tolerance covers rounding, since
    // stretch is a whole percentage and the average width a whole pixel.
    QVERIFY(narrow.stretch() > 0);
    QVERIFY(qAbs(QFontMetrics(narrow).averageCharWidth() - 8) <= 1);
}

void TestDialogBuilder::fontChoicesKeptBetweenStarts()
{
    if (TestSupport::underWine())
        QSKIP("Windows has the faces the dialogs name: there is nothing to choose among");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The cache folder does not exist yet, so the file can be read back below only if the folder
    // is made along with it.
    const QString path = dir.filePath(QStringLiteral("cache/font-choices"));
    // Turns the choice file off again however the test ends, so later tests do not use the
    // temporary path. Being declared after dir, it runs before the folder is removed.
    const auto forget = qScopeGuard([] { UiFonts::setChoiceFile({}); });
    const auto readLine = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    };
    const auto writeFile = [&](const QByteArray &content) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    };
    const QString face = QStringLiteral("MS UI Gothic");

    // Measured once, then kept in the file under the candidates it chose among.
    UiFonts::setChoiceFile(path);
    const QString measured = UiFonts::resolveFace(face, 10);
    // The file holds two fields parted by a tab: a key and the chosen face. The parts of the key
    // are separated by |, and from the third one on they hold the candidates, separated by commas.
    const QList<QByteArray> fields = readLine().split('\t');
    QCOMPARE(fields.size(), 2);
    QCOMPARE(QString::fromUtf8(fields[1]), measured);
    const QStringList candidates = QString::fromUtf8(fields[0]).section(QLatin1Char('|'), 2)
                                       .split(QLatin1Char(','));
    QVERIFY2(candidates.size() > 1, fields[0].constData());
    QVERIFY(candidates.contains(measured));

    // A later start takes the file's word for it, without measuring.
    const QString other = candidates.first() == measured ? candidates.last() : candidates.first();
    // other is a candidate different from the measured one, so getting it back shows that the
    // answer came from the file. The key is written back unchanged, as the entry has to match the
    // same question.
    writeFile(fields[0] + '\t' + other.toUtf8() + '\n');
    // Setting the same path again stands for a new start: the file is read anew instead of the
    // choice remembered from before.
    UiFonts::setChoiceFile(path);
    QCOMPARE(UiFonts::resolveFace(face, 10), other);

    // A face no longer installed, or a file that is not ours, is measured again.
    const QByteArrayList broken{QByteArray(fields[0] + "\tNo Such Face\n"),
                                QByteArray("\x00\xff\t\t\n\n", 6) + fields[0],
                                QByteArray(100 * 1024, '\t')};
    // The contents are a valid key with a face that is not installed, stray bytes with the key
    // glued on, and 100 KiB of tabs. The second needs its length of 6 given, because it begins
    // with a zero byte that would end a C string.
    for (const QByteArray &content : broken) {
        writeFile(content);
        UiFonts::setChoiceFile(path);
        QCOMPARE(UiFonts::resolveFace(face, 10), measured);
    }
}

void TestDialogBuilder::japaneseApplicationFont()
{
    if (TestSupport::underWine())
        QSKIP("Which default face Windows gives depends on its language: to be tried there");
    const QFont before = QGuiApplication::font();
    // The application font is shared by the whole process, so it is put back even when a check
    // returns early.
    const auto restore = qScopeGuard([&] { QGuiApplication::setFont(before); });
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    // At least one installed font with Japanese is needed; without it there is no face to change
    // to, and last() below would have no element.
    QVERIFY(!japanese.isEmpty());

    // A default face without Japanese gives way to the dialogs' face, at the same size.
    QFont latin(QStringLiteral("DejaVu Sans"));
    latin.setPointSizeF(10.5);
    QGuiApplication::setFont(latin);
    UiFonts::applyApplicationFont();
    QVERIFY2(japanese.contains(QGuiApplication::font().family(), Qt::CaseInsensitive),
             qPrintable(QGuiApplication::font().family()));
    QCOMPARE(QGuiApplication::font().pointSizeF(), 10.5);

    // One that has Japanese stays.
    QFont chosen(japanese.last());
    // 11 differs from the 10.5 above, so the checks show that this font was kept and not the
    // earlier result.
    chosen.setPointSizeF(11);
    QGuiApplication::setFont(chosen);
    UiFonts::applyApplicationFont();
    QCOMPARE(QGuiApplication::font().family(), japanese.last());
    QCOMPARE(QGuiApplication::font().pointSizeF(), 11.0);
}

QTEST_MAIN(TestDialogBuilder)
#include "tst_dialogbuilder.moc"
