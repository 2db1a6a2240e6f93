#include "TestSupport.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/platform/TextFit.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTest>

namespace {
constexpr int IDC_SHORT = 1001;
constexpr int IDC_LONG = 1002;
constexpr int IDC_WRAPPED = 1003;
constexpr int IDC_CHECK = 1004;

DialogTemplate fitTemplate()
{
    const QString longText = QStringLiteral("アプリを終了するまで、このメッセージを表示しない");
    return {100,
            QStringLiteral("テスト"),
            {QStringLiteral("MS UI Gothic"), 9},
            200,
            120,
            DialogStyle::Caption,
            {
                {IDC_SHORT, ControlKind::Static, QStringLiteral("短い"), 5, 5, 100, 10},
                {IDC_LONG, ControlKind::Static, longText, 5, 20, 120, 10},
                {IDC_WRAPPED, ControlKind::Static, longText + longText + longText + longText, 5, 35,
                 120, 20, ControlStyle::MultiLine},
                {IDC_CHECK, ControlKind::CheckBox, longText, 5, 60, 120, 10},
            }};
}
} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::clearSettings(); }

    // Texts that do not fit their control in the substitute face shrink until they do;
    // texts that fit keep the template's size.
    void textsShrinkOnlyWhenTheyDoNotFit()
    {
        QDialog dialog;
        DialogBuilder controls;
        controls.build(&dialog, fitTemplate());
        const qreal templateSize = dialog.font().pointSizeF();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        auto *shortLabel = controls.control<QLabel>(IDC_SHORT);
        QCOMPARE(shortLabel->font().pointSizeF(), templateSize);

        for (const int id : {IDC_LONG, IDC_CHECK}) {
            QWidget *control = controls.widget(id);
            const qreal size = control->font().pointSizeF();
            QVERIFY2(size < templateSize && size >= templateSize * 0.75,
                     qPrintable(QString::number(size)));
            // Either whole now, or at the smallest size allowed.
            QVERIFY(TextFit::fits(control) || size - 0.5 < templateSize * 0.75);
        }
        // Far too long for any size: stops at three quarters instead of shrinking away.
        QVERIFY(controls.widget(IDC_WRAPPED)->font().pointSizeF() >= templateSize * 0.75);
    }
};

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
