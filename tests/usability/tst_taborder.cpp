#include "GuiSeams.h"
#include "TestSupport.h"
#include "UsabilityWindows.h"
#include "widgets/builder/DialogBuilder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QTest>

namespace {
// Kinds a person reaches with Tab; texts, frames, boxes and icons are passed over.
bool isTabStopKind(const ControlTemplate &control)
{
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::ListView:
    case ControlKind::TabControl:
    case ControlKind::IpAddress:
        return true;
    case ControlKind::Custom:
        return control.className != QLatin1String("CStaticEx");
    default:
        return false;
    }
}

// The template's control that holds the widget (a page's fields count as the tab control).
int controlIdOf(const QWidget *window, const QWidget *widget)
{
    for (; widget && widget != window; widget = widget->parentWidget()) {
        if (widget->parentWidget() == window &&
            widget->objectName().startsWith(QLatin1String("ctl")))
            return widget->objectName().mid(3).toInt();
    }
    return 0;
}

QString describe(const QList<int> &ids)
{
    QStringList parts;
    for (const int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1String(", "));
}
} // namespace

class TestTabOrder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestSupport::clearSettings();
        UsabilityWindows::setUp(m_seams);
    }

    void followsTheTemplate_data() { UsabilityWindows::addRows(); }

    // Tab from the first stop visits the template's tab stops that are shown and enabled,
    // in template order, and comes back to the first.
    void followsTheTemplate()
    {
        QFETCH(QString, name);
        const UsabilityWindows::Window subject = UsabilityWindows::find(name);
        const std::unique_ptr<QWidget> window = subject.make();
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));

        // A group of radio buttons is one stop, its checked button (as on Windows; the
        // arrow keys move within the group).
        QList<int> expected;
        bool inRadioGroup = false;
        for (const ControlTemplate &control : subject.dialogTemplate->controls) {
            const auto *widget = DialogBuilder::find<QWidget>(window.get(), control.id);
            const bool radio = control.kind == ControlKind::RadioButton;
            const bool groupStart =
                radio && (!inRadioGroup || control.styles.testFlag(ControlStyle::GroupStart));
            inRadioGroup = radio;
            if (!isTabStopKind(control) || !widget || !widget->isVisible() || !widget->isEnabled())
                continue;
            if (radio) {
                const auto *button = static_cast<const QAbstractButton *>(widget);
                if (groupStart)
                    expected << control.id;
                else if (button->isChecked())
                    expected.last() = control.id;
                continue;
            }
            expected << control.id;
        }
        QVERIFY(!expected.isEmpty());

        DialogBuilder::find<QWidget>(window.get(), expected.first())->setFocus(Qt::TabFocusReason);
        QList<int> visited{controlIdOf(window.get(), QApplication::focusWidget())};
        for (int presses = 0; presses < 200; ++presses) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            const int id = controlIdOf(window.get(), QApplication::focusWidget());
            if (id == expected.first() && visited.size() > 1)
                break;
            if (id != visited.last())
                visited << id;
        }
        qInfo("%s: %s", qPrintable(name), qPrintable(describe(visited)));
        QCOMPARE(describe(visited), describe(expected));
    }

    // Tab inside the device list goes on to the next button; the arrows move the selection.
    void tabLeavesTheDeviceList()
    {
        const std::unique_ptr<QWidget> window = UsabilityWindows::all().first().make();
        window->show();
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto *list = DialogBuilder::find<QAbstractItemView>(window.get(), 1000);
        list->setFocus(Qt::TabFocusReason);
        QCOMPARE(list->currentIndex().row(), 0);
        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(list->currentIndex().row(), 0);
        QCOMPARE(controlIdOf(window.get(), QApplication::focusWidget()), 1013);
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
    }

private:
    GuiSeams m_seams;
};

QTEST_MAIN(TestTabOrder)
#include "tst_taborder.moc"
