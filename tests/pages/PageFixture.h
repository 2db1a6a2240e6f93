#pragma once

#include "core/protocol/DeviceTable.h"

#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include <initializer_list>

class DevicePages;
class QLineEdit;

// A device block whose every field holds a valid, canonical value (loading and storing it
// changes nothing), with patterns in the reserved areas and three bytes past byte 186.
namespace PageFixture {
QByteArray baseBlock();
DeviceEntry entryWith(const QByteArray &bytes);
// bytes with the given values laid over them from offset on.
QByteArray patched(QByteArray bytes, int offset, std::initializer_list<int> values);
QByteArray patched(QByteArray bytes, int offset, const QByteArray &values);
// Offsets whose bytes differ, for readable failures.
QString differences(const QByteArray &actual, const QByteArray &expected);
} // namespace PageFixture

// The three pages as the main window holds them (DevicePages), here all three children of
// one test window: every page built, controls enabled, the window shown and active.
class PageWindow
{
public:
    PageWindow();
    ~PageWindow();
    Q_DISABLE_COPY_MOVE(PageWindow)

    DevicePages &pages() { return *m_pages; }

private:
    QWidget *m_window = nullptr;
    DevicePages *m_pages = nullptr;
};

// One refusal as the message box service recorded it.
struct Refusal
{
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

// The boxes shown since the last call.
QList<Refusal> takeRefusals();
// The edit has the focus with its whole text selected.
bool hasFocusWithTextSelected(QLineEdit *edit);

#define COMPARE_BLOCK(actual, expected)                                                            \
    QVERIFY2((actual) == (expected), qPrintable(PageFixture::differences((actual), (expected))))
