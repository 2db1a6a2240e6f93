#include "DialogTestSupport.h"
#include "TestSupport.h"
#include "WidgetSeams.h"
#include "core/settings/ToolSettings.h"
#include "widgets/dialogs/DlgPassword.h"
#include "widgets/platform/PasswordVaultMemory.h"
#include "widgets/res/PasswordTemplate.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <cmath>

using namespace DialogTestSupport;

namespace {
int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// How much of the button's outline stands out from the dialog behind it: the share of
// the pixels on the two outermost rings of its rectangle that differ clearly from the
// dialog's colour.
double outlineShare(const QImage &image, const QRect &area, QRgb ground)
{
    int differ = 0;
    int all = 0;
    for (int ring = 0; ring < 2; ++ring) {
        const QRect r = area.adjusted(ring, ring, -ring, -ring);
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                if (y != r.top() && y != r.bottom() && x != r.left() && x != r.right())
                    continue;
                ++all;
                if (distance(image.pixel(x, y), ground) > 60)
                    ++differ;
            }
        }
    }
    return all ? double(differ) / all : 0;
}

QWidget *tabTo(QWidget &dialog, QWidget *target)
{
    // Focus events reach only the active window.
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog))
        return nullptr;
    for (int i = 0; i < 20 && dialog.focusWidget() != target; ++i)
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
    return dialog.focusWidget();
}
} // namespace

// The flat "削除" of the password dialog, reached with Tab, shows its focus and that it is
// the default button now, as plainly as "キャンセル" does; at scale 1 and (as
// tst_flatbutton_x1.5) 1.5.
class TestFlatButton : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        TestSupport::clearSettings();
        m_seams.scriptMessageBoxes();
        m_seams.setPasswordVault(&m_vault);
    }
    void cleanup() { m_seams.reset(); }

    void focusedButtonShowsItsFrame_data()
    {
        QTest::addColumn<int>("id");
        QTest::newRow("flat 削除") << int(IDC_PWD_FORGET);
        QTest::newRow("キャンセル") << int(IDC_CANCEL);
    }
    void focusedButtonShowsItsFrame()
    {
        QFETCH(int, id);
        DlgPassword dialog;
        double unfocused = -1;
        double focused = -1;
        double reference = -1;
        bool defaultMoved = false;
        runModal(dialog, [&] {
            auto *button = ctl<QPushButton>(dialog, id);
            auto *cancel = ctl<QPushButton>(dialog, IDC_CANCEL);
            const QRgb ground = dialog.palette().color(QPalette::Window).rgb();
            const auto share = [&](const QPushButton *b) {
                const QImage image = dialog.grab().toImage();
                const qreal ratio = image.devicePixelRatio();
                const QRect area(b->mapTo(&dialog, QPoint(0, 0)) * ratio, b->size() * ratio);
                return outlineShare(image, area, ground);
            };
            unfocused = share(button);
            QCOMPARE(tabTo(dialog, button), button);
            focused = share(button);
            defaultMoved = button->isDefault() && !ctl<QPushButton>(dialog, IDC_OK)->isDefault();
            if (button != cancel) {
                QCOMPARE(tabTo(dialog, cancel), cancel);
                reference = share(cancel);
            } else {
                reference = focused;
            }
            click(dialog, IDC_CANCEL);
        });
        qInfo("outline: unfocused %.2f, focused %.2f, focused キャンセル %.2f", unfocused, focused,
              reference);
        QVERIFY(defaultMoved);
        QVERIFY(focused >= 0.9 * reference);
        QVERIFY(focused > 0.5);
        if (id == IDC_PWD_FORGET)
            QVERIFY(unfocused < 0.2); // flat again once the focus has gone
    }

    // Return on the focused "削除" presses it, as on any focused button.
    void returnPressesTheFocusedButton()
    {
        SettingKey::SaveFlag.write(1);
        DlgPassword dialog;
        const int code = runModal(dialog, [&] {
            auto *forget = ctl<QPushButton>(dialog, IDC_PWD_FORGET);
            QCOMPARE(tabTo(dialog, forget), forget);
            QTest::keyClick(forget, Qt::Key_Return);
            QVERIFY(!ctl<QAbstractButton>(dialog, IDC_PWD_SAVE)->isChecked());
            click(dialog, IDC_CANCEL);
        });
        QCOMPARE(code, int(IDC_CANCEL));
    }

private:
    PasswordVaultMemory m_vault;
    WidgetSeams m_seams;
};

QTEST_MAIN(TestFlatButton)
#include "tst_flatbutton.moc"
