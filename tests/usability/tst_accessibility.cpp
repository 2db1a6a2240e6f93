#include "GuiSeams.h"
#include "TestSupport.h"
#include "UsabilityWindows.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QWidget>

namespace {
// Roles a person acts on; each must have a name a screen reader can say.
bool isInput(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Button:
        return true;
    default:
        return false;
    }
}

struct Walk
{
    int inputs = 0;
    QStringList unnamed;
};

void walk(QAccessibleInterface *node, const QString &path, Walk &result, int depth = 0)
{
    if (!node || !node->isValid() || depth > 40)
        return;
    const QString where = path + QLatin1Char('/') +
                          (node->object() ? node->object()->objectName() : QString()) +
                          QLatin1Char('[') + QString::number(node->role(), 16) + QLatin1Char(']');
    // Rows and cells of a list are its content, named by their text; the list is the input.
    const bool content = node->role() == QAccessible::Cell || node->role() == QAccessible::Row ||
                         node->role() == QAccessible::ColumnHeader ||
                         node->role() == QAccessible::RowHeader;
    if (isInput(node->role()) && !content && !node->state().invisible) {
        ++result.inputs;
        // Qt on Linux reports a drop-down list's chosen item as its name and its caption
        // as a relation; elsewhere the name given to the widget is read.
        const auto *widget = qobject_cast<const QWidget *>(node->object());
        const bool named = node->role() == QAccessible::ComboBox
                               ? !node->relations(QAccessible::Labelled).isEmpty() ||
                                     (widget && !widget->accessibleName().trimmed().isEmpty())
                               : !node->text(QAccessible::Name).trimmed().isEmpty();
        if (!named)
            result.unnamed << where;
    }
    if (node->role() == QAccessible::Table || node->role() == QAccessible::List)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), where, result, depth + 1);
}
} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestSupport::clearSettings();
        UsabilityWindows::setUp(m_seams);
    }

    void everyInputHasAName_data() { UsabilityWindows::addRows(); }

    void everyInputHasAName()
    {
        QFETCH(QString, name);
        const std::unique_ptr<QWidget> window = UsabilityWindows::find(name).make();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Walk result;
        walk(QAccessible::queryAccessibleInterface(window.get()), name, result);
        qInfo("%s: %d inputs, %d without a name", qPrintable(name), result.inputs,
              int(result.unnamed.size()));
        QVERIFY(result.inputs > 0);
        QVERIFY2(result.unnamed.isEmpty(), qPrintable(result.unnamed.join(QLatin1Char('\n'))));
    }

private:
    GuiSeams m_seams;
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
