#pragma once

#include "core/protocol/FleetPlan.h"
#include "core/protocol/FleetRun.h"
#include "core/protocol/Journal.h"
#include "widgets/builder/DialogBuilder.h"

#include <QDialog>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class DeviceOperation;
class ExchangeContext;
class FleetTable;
class NQ48ConfigToolDlg;

// "複数台の操作": the units of the main window's last search in a table to sort, filter
// and choose from, and the operations on the chosen units. A change of settings
// (template, addresses, replacement) is planned and previewed first and sent only by
// "適用"; firmware and factory reset ask once. Each runs in the progress dialog, the
// first unit alone, then several at a time, and ends with a report per unit in the
// window. Every write, firmware update and reset goes to the journal.
class FleetWindow final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FleetWindow)

public:
    // Both outlive the window. The parent is the main window when open() makes it.
    FleetWindow(NQ48ConfigToolDlg &mainWindow, ExchangeContext &context, QWidget *parent = nullptr);
    ~FleetWindow() override;

    // The window, modal on the main window; the main window shows the units anew after
    // it when an operation changed them.
    static void open(NQ48ConfigToolDlg &mainWindow, ExchangeContext &context);

    FleetTable &table() const { return *m_table; }
    // The preview or the report shown.
    QString text() const;
    // Some unit was written, updated or reset since the window opened.
    bool unitsChanged() const { return m_unitsChanged; }
    // Some unit may have been reset: the main window's list no longer holds it as it is.
    bool unitsReset() const { return m_unitsReset; }

    void OnSearchAgain();
    void OnCopy();
    void OnExport();
    void OnTemplate();
    void OnAddresses();
    void OnFirmware();
    void OnBackup();
    void OnReset();
    void OnReplace();
    void OnApply();
    void OnCopyText();

private:
    // The chosen units' indexes; empty, after saying so, when none is chosen.
    QList<int> chosenOrAsk();
    // The units of the table's rows, in their order.
    std::vector<DeviceEntry> entriesOf(const QList<int> &indexes) const;
    FleetPlan planFor(const QList<int> &indexes) const;
    // Shows the plan's preview; Apply is offered when no unit has an error and some unit
    // changes.
    void showPlan(FleetPlan plan, const QList<int> &indexes, const QString &operation);
    void showLines(const QStringList &lines);
    void dropPlan();
    void updateChosen();
    FleetRun::Options runOptions(bool releaseOnProgress) const;
    // Runs the job in the progress dialog; its result code.
    int runJob(DeviceOperation &job, const QString &title);
    // Adds the record (any thread); the first error is kept for reportJournal().
    void journal(const Journal::Record &record);
    // Tells of a journal that could not be written, once per operation.
    void reportJournal();
    QString macList(const QList<int> &indexes) const;
    // The units found that are not among indexes.
    std::vector<DeviceEntry> othersThan(const QList<int> &indexes) const;
    // The settings of the old unit of a replacement: a backup, or the one unit of an
    // inventory that no longer answers. nullopt after setting error.
    std::optional<QJsonObject> oldUnitSettings(const QString &path, QString &error) const;
    void refill();

    NQ48ConfigToolDlg &m_main;
    ExchangeContext &m_context;
    DialogBuilder m_controls;
    FleetTable *m_table = nullptr;
    std::optional<FleetPlan> m_plan;
    QList<int> m_planIndexes; // the device table index of each unit of the plan
    QString m_planOperation;  // the journal's word for its writes
    QString m_journalError;   // the first of the running operation
    bool m_unitsChanged = false;
    bool m_unitsReset = false;
};
