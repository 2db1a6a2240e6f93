#pragma once

#include "core/net/MacAddress.h"
#include "core/protocol/DeviceOperation.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/ExchangeStandIn.h"
#include "core/protocol/ExchangeTiming.h"
#include "gui/runner/DlgProcess.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class GuiSeams;
class NQ48ConfigToolApp;
class PasswordVault;
class QTemporaryDir;

namespace CommandTestSupport {

// For the lab tests: the titles that start-up would set, the old firmware notice
// silenced and the given vault as the default, the seams through the test's guard.
void prepareLabApp(NQ48ConfigToolApp &app, GuiSeams &seams, PasswordVault *vault);
// Before each lab case: an empty store with small tool settings that keep every
// exchange short, scripted prompts, recorded holds and an empty device table.
void resetForLabCase(GuiSeams &seams);

void fillTable(int count);

QString macText(const MacAddress &mac);
// A firmware file of one image byte in folder, queued as the file dialog's answer with a
// Yes to the question that follows; empty when it cannot be written.
QString queueTinyFirmware(const QTemporaryDir &folder);

// What a command gave the progress dialog, taken while it was open: how it was shown
// and a copy of the operation's parameters (not its results).
struct ProcessRun
{
    DlgProcess::Look look = DlgProcess::Look::Busy;
    QString title;
    QString message;
    std::shared_ptr<const DeviceOperation> operation;

    template <class Operation> const Operation *as() const
    {
        return dynamic_cast<const Operation *>(operation.get());
    }
    // The unit the operation works on; null for a search or without one.
    const DeviceEntry *unit() const;
};

// A search's password in its wire form; empty for any other operation.
QByteArray passwordOf(const ProcessRun &run);

// The same MAC address: the unit an operation got is a copy of the table's entry.
bool sameUnit(const DeviceEntry *unit, const DeviceEntry &entry);

// Acts on the modal dialogs that a command opens, each one once, by object name
// ("DlgPassword", "DlgFactoryReset", "DlgProcess"). Progress dialogs are recorded; they
// close themselves when their worker ends. The main window, which runs as a modal
// dialog when a test starts the whole tool, is left alone. Any other dialog without an
// action is unexpected: it is rejected at once and the test fails naming it, instead
// of the test waiting for the suite's time-out.
class ModalDriver : public QObject
{
public:
    using Action = std::function<void(QDialog *)>;

    explicit ModalDriver(QObject *parent = nullptr);
    void on(const QString &objectName, Action action) { m_actions.insert(objectName, action); }
    // Dialogs seen so far, by object name, in order.
    QStringList seen;
    QList<ProcessRun> runs;
    // Called with an unexpected dialog's name; by default the running test fails.
    std::function<void(const QString &)> onUnexpected;

private:
    void poll();

    QTimer m_timer;
    QHash<QString, Action> m_actions;
};

// Exchanges that wait until the test lets them go (or the operation is stopped) and
// return the result set for their operation; the search puts `found` entries in the
// table. Installed through the test's guard for the object's life, with the operations'
// pauses skipped.
class FakeExchanges : public ExchangeStandIn
{
public:
    explicit FakeExchanges(GuiSeams &seams);
    ~FakeExchanges() override;
    FakeExchanges(const FakeExchanges &) = delete;
    FakeExchanges &operator=(const FakeExchanges &) = delete;

    void release() { m_released = true; }
    int exchange(DeviceOperation &operation, ExchangeContext &context,
                 OperationObserver &observer) override;

    std::atomic<int> result{0};
    std::atomic<int> found{0};
    std::atomic<int> calls{0};
    // Whether the exchange may finish without release() (pin monitor: only a stop ends it).
    std::atomic<bool> waitForStop{false};

private:
    int finish();

    class NoPauses : public ExchangeTiming
    {
    public:
        void sleep(int) override {}
        QTime localTime() override { return QTime(12, 0); }
    };

    GuiSeams &m_seams;
    std::atomic<bool> m_released{false};
    NoPauses m_timing;
};

// The password dialog answered with a password and the narrowing boxes.
ModalDriver::Action answerPassword(const QString &password, bool oneDevice = false,
                                   bool macFilter = false, const QString &mac = QString());

} // namespace CommandTestSupport
