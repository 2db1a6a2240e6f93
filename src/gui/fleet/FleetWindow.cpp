/*
 * Runs the fleet dialog: a person chooses units in the table, and the buttons for operations work
 * on the device table entries behind the chosen rows. The template, address and replace handlers
 * only build a plan and preview it; OnApply() writes the plan that showPlan() kept. Firmware,
 * reset and backup need no plan, but the first two ask for confirmation. Work that talks to units
 * runs inside runJob() and leaves a result per unit for the report and the journal. open() shows
 * the dialog and, once it closes, brings the main window in line with what was changed or reset.
 */
#include "FleetWindow.h"

#include "FleetJob.h"
#include "FleetReport.h"
#include "FleetTable.h"
#include "FleetText.h"

#include "core/os/SaveFile.h"
#include "core/protocol/AddressSheet.h"
#include "core/protocol/BackupFile.h"
#include "core/protocol/ExchangeContext.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/FirmwareFile.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/FleetWrite.h"
#include "core/protocol/JsonSchema.h"
#include "core/protocol/OldUnitSettings.h"
#include "core/protocol/ResultCodes.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "gui/runner/DlgProcess.h"
#include "pages/DevicePages.h"
#include "widgets/platform/FileDialogService.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/platform/WaitService.h"
#include "widgets/res/FleetTemplate.h"
#include "widgets/res/StringTable.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

namespace {

// The upper limits of the two spin boxes whose values runOptions() passes on.
constexpr int MostFailures = 999;
constexpr int MostParallel = 64;
QString backupFilter()
{
    return QStringLiteral("nq48ctl backup (*.json)");
}

} // namespace

// The controls are built first, as m_table and all the lookups below need them. The main window
// and the context must outlive the dialog, which works on both until it closes.
FleetWindow::FleetWindow(NQ48ConfigToolDlg &mainWindow, ExchangeContext &context, QWidget *parent)
    : QDialog(parent), m_main(mainWindow), m_context(context)
{
    setObjectName(QStringLiteral("FleetWindow"));
    m_controls.build(this, fleetTemplate());
    m_table = new FleetTable(m_controls.control<QTableWidget>(IDC_FLEET_LIST));

    auto *maxFailures = m_controls.control<QSpinBox>(IDC_FLEET_MAX_FAILURES);
    // The range goes in before the value, here and below, since a QSpinBox clamps setValue() to
    // the range in force.
    maxFailures->setRange(1, MostFailures);
    maxFailures->setValue(1);
    auto *parallel = m_controls.control<QSpinBox>(IDC_FLEET_PARALLEL);
    parallel->setRange(1, MostParallel);
    parallel->setValue(FleetRun::DefaultParallel);
    auto *text = m_controls.control<QPlainTextEdit>(IDC_FLEET_TEXT);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);

    // Ties a button to a handler without arguments; the inner lambda drops the checked flag that
    // clicked() carries.
    const auto onClick = [this](int id, void (FleetWindow::*handler)()) {
        connect(m_controls.control<QPushButton>(id), &QPushButton::clicked, this,
                [this, handler] { (this->*handler)(); });
    };
    connect(m_controls.control<QPushButton>(IDC_FLEET_SELECT_ALL), &QPushButton::clicked, this,
            [this] { m_table->setAllChecked(true); });
    connect(m_controls.control<QPushButton>(IDC_FLEET_SELECT_NONE), &QPushButton::clicked, this,
            [this] { m_table->setAllChecked(false); });
    onClick(IDC_FLEET_COPY, &FleetWindow::OnCopy);
    onClick(IDC_FLEET_EXPORT, &FleetWindow::OnExport);
    onClick(IDC_FLEET_SEARCH, &FleetWindow::OnSearchAgain);
    onClick(IDC_FLEET_TEMPLATE, &FleetWindow::OnTemplate);
    onClick(IDC_FLEET_ADDRESSES, &FleetWindow::OnAddresses);
    onClick(IDC_FLEET_FIRMWARE, &FleetWindow::OnFirmware);
    onClick(IDC_FLEET_BACKUP, &FleetWindow::OnBackup);
    onClick(IDC_FLEET_RESET, &FleetWindow::OnReset);
    onClick(IDC_FLEET_REPLACE, &FleetWindow::OnReplace);
    onClick(IDC_FLEET_APPLY, &FleetWindow::OnApply);
    onClick(IDC_FLEET_COPY_TEXT, &FleetWindow::OnCopyText);
    connect(m_controls.control<QPushButton>(IDC_CANCEL), &QPushButton::clicked, this,
            &QDialog::reject);
    connect(m_controls.control<QLineEdit>(IDC_FLEET_FILTER), &QLineEdit::textChanged, this,
            [this](const QString &filter) { m_table->setFilter(filter); });
    connect(m_table, &FleetTable::chosenChanged, this, &FleetWindow::updateChosen);

    // Filled only after the connections are made, so that a chosenChanged during the fill reaches
    // updateChosen() and its label.
    refill();
    m_controls.widget(IDC_FLEET_LIST)->setFocus();
}

FleetWindow::~FleetWindow() = default;

// Waits in exec() until the dialog closes, then reads the two flags the handlers have set. A reset
// outranks a change: if one unit was reset and another rewritten, only the reset branch runs.
void FleetWindow::open(NQ48ConfigToolDlg &mainWindow, ExchangeContext &context)
{
    FleetWindow window(mainWindow, context, &mainWindow);
    window.exec();
    if (window.unitsReset()) {
        // As after the main window's own reset: the units come back with other settings.
        mainWindow.ClearForSearch();
        mainWindow.applyState(NQ48ConfigToolDlg::State::AfterFactoryReset);
        return;
    }
    // Without a write the main window needs nothing more: a search started from the dialog has
    // already gone through the main window's own command.
    if (!window.unitsChanged())
        return;
    // The pages must not hold what a unit had before: a write from them would undo the
    // fleet's.
    if (context.DeviceCount > 0) {
        mainWindow.applyState(NQ48ConfigToolDlg::State::DevicesListed);
        mainWindow.forgetSelection();
        mainWindow.SelectRow(0);
    } else {
        // Reached when units were written and a later search from the dialog found none, as the
        // handlers never clear the flags. There is no row 0 to select then.
        mainWindow.applyState(NQ48ConfigToolDlg::State::SearchFoundNothing);
    }
}

QString FleetWindow::text() const
{
    return m_controls.control<QPlainTextEdit>(IDC_FLEET_TEXT)->toPlainText();
}

// The rows show what the device table held at the last fill, so a handler that changes entries
// calls this afterwards. The filter is set again so that the new rows obey the text still in the
// box.
void FleetWindow::refill()
{
    m_table->fill(m_context.DeviceTable, m_context.DeviceCount);
    m_table->setFilter(m_controls.control<QLineEdit>(IDC_FLEET_FILTER)->text());
}

void FleetWindow::updateChosen()
{
    // A preview holds the units chosen when it was made: another choice needs its own.
    if (m_plan) {
        // Copies are sorted, because chosen() follows the sort order of the table. A plan for 4, 2
        // still matches 2, 4 after a click on a column title and the preview stays; 2 alone, with
        // unit 4 hidden by the filter, drops it.
        QList<int> now = m_table->chosen();
        QList<int> planned = m_planIndexes;
        std::sort(now.begin(), now.end());
        std::sort(planned.begin(), planned.end());
        if (now != planned) {
            dropPlan();
            showLines({StringTable::load(IDS_FLEET_PREVIEW_DROPPED)});
        }
    }
    // The numbers are all rows, the rows chosen and the rows shown, in that order.
    m_controls.control<QLabel>(IDC_FLEET_CHOSEN)
        ->setText(StringTable::format(
            IDS_FLEET_CHOSEN,
            {m_table->rowCount(), int(m_table->chosen().size()), m_table->shownCount()}));
}

// An empty result means that the person has already been told, so the callers just return. Rows
// checked but hidden by the filter do not count, so it can be empty although boxes are ticked.
QList<int> FleetWindow::chosenOrAsk()
{
    const QList<int> chosen = m_table->chosen();
    if (chosen.isEmpty())
        MessageBoxService::windowBox(this, StringTable::load(IDS_FLEET_NONE_CHOSEN),
                                     QMessageBox::Information);
    return chosen;
}

// Gives copies in the order of indexes: entry i belongs to indexes[i], and the reports rely on
// that pairing. Firmware and reset work from these copies, so their units stay the same throughout
// the job. Each index must be a valid one of the device table.
std::vector<DeviceEntry> FleetWindow::entriesOf(const QList<int> &indexes) const
{
    std::vector<DeviceEntry> units;
    for (const int index : indexes)
        units.push_back(m_context.DeviceTable[std::size_t(index)]);
    return units;
}

FleetPlan FleetWindow::planFor(const QList<int> &indexes) const
{
    return FleetPlan(entriesOf(indexes));
}

// The units of the last search that a plan leaves alone, for its checkAddresses(). With indexes 1
// and 2 out of four units it gives those at 0 and 3. The loop ends at the first index that
// isDeviceIndex() refuses.
std::vector<DeviceEntry> FleetWindow::othersThan(const QList<int> &indexes) const
{
    std::vector<DeviceEntry> others;
    for (int index = 0; m_context.isDeviceIndex(index); ++index) {
        if (!indexes.contains(index))
            others.push_back(m_context.DeviceTable[std::size_t(index)]);
    }
    return others;
}

std::optional<QJsonObject> FleetWindow::oldUnitSettings(const QString &path, QString &error) const
{
    // The window does not ask which unit is replaced: the file's, or of an inventory the
    // one recorded unit that no longer answers.
    std::vector<MacAddress> present;
    // Every unit of the last search counts as present, the chosen replacement included.
    for (int index = 0; m_context.isDeviceIndex(index); ++index)
        present.push_back(m_context.DeviceTable[std::size_t(index)].macAddress);
    const auto old = OldUnitSettings::read(path, std::nullopt, present, nullptr, error);
    // The caller shows the reason from error.
    if (!old)
        return std::nullopt;
    return old->settings;
}

// One line per unit, as unitName() gives it, for the questions asked before firmware and reset.
QString FleetWindow::macList(const QList<int> &indexes) const
{
    QStringList lines;
    for (const int index : indexes)
        lines << FleetText::unitName(index, m_context.DeviceTable[std::size_t(index)]);
    return lines.join(QLatin1Char('\n'));
}

// Reads the spin boxes at the moment of the call, so a later change in them does not touch options
// already made. Only the firmware run passes true.
FleetRun::Options FleetWindow::runOptions(bool releaseOnProgress) const
{
    FleetRun::Options options;
    options.parallel = m_controls.control<QSpinBox>(IDC_FLEET_PARALLEL)->value();
    options.maxFailures = m_controls.control<QSpinBox>(IDC_FLEET_MAX_FAILURES)->value();
    options.releaseOnProgress = releaseOnProgress;
    return options;
}

// The text box holds one thing at a time: each call replaces the preview or report before it.
void FleetWindow::showLines(const QStringList &lines)
{
    m_controls.control<QPlainTextEdit>(IDC_FLEET_TEXT)->setPlainText(lines.join(QLatin1Char('\n')));
}

// Belongs to every step that puts a preview out of date. The plan, its indexes and the Apply
// button go together; the text stays and is the caller's to replace. m_planOperation may keep its
// old value, as it is read only while a plan is held.
void FleetWindow::dropPlan()
{
    m_plan.reset();
    m_planIndexes.clear();
    m_controls.widget(IDC_FLEET_APPLY)->setEnabled(false);
}

// Keeps the plan even when it cannot be applied, so that updateChosen() can still drop its
// preview. Apply is enabled only if no unit has an error and at least one changes: three units of
// which one has an error leave it disabled, and so do three that all stay the same.
void FleetWindow::showPlan(FleetPlan plan, const QList<int> &indexes, const QString &operation)
{
    QStringList lines = FleetText::preview(plan, indexes);
    bool changes = false;
    for (const FleetPlan::Unit &unit : plan.units())
        changes = changes || (unit.error.isEmpty() && !unit.changesNothing());
    const bool applicable = !plan.hasErrors() && changes;
    lines << QString()
          << StringTable::load(plan.hasErrors() ? IDS_FLEET_PREVIEW_ERRORS
                                                : IDS_FLEET_PREVIEW_READY);
    showLines(lines);
    // What is read from plan has to come before this move, which is why the lines and applicable
    // are worked out above.
    m_plan = std::move(plan);
    m_planIndexes = indexes;
    m_planOperation = operation;
    QWidget *apply = m_controls.widget(IDC_FLEET_APPLY);
    apply->setEnabled(applicable);
    if (applicable)
        apply->setFocus();
}

// Waits in exec() until the progress window is done, so the handlers can let their job lambdas
// capture locals by reference. They build their reports from the results per unit and not from the
// code returned here, as one run can end with some units done and others not.
int FleetWindow::runJob(DeviceOperation &job, const QString &title)
{
    DlgProcess process(
        m_context, job,
        {DlgProcess::Look::Transfer, title,
         StringTable::format(IDS_FLEET_PROGRESS_NOTE,
                             {m_controls.control<QSpinBox>(IDC_FLEET_PARALLEL)->value()})},
        this);
    process.setStopButton(StringTable::load(IDS_FLEET_STOP));
    process.exec();
    return process.resultCode();
}

// Keeps only the first failure, so a run over fifty units with a journal that cannot be written
// brings one message and not fifty. The message waits for reportJournal() after the run, so no box
// comes up in the middle of a job.
void FleetWindow::journal(const Journal::Record &record)
{
    const QString error = Journal(m_context.journalFile).append(record);
    if (!error.isEmpty() && m_journalError.isEmpty())
        m_journalError = error;
}

void FleetWindow::reportJournal()
{
    if (m_journalError.isEmpty())
        return;
    MessageBoxService::windowBox(
        this, StringTable::format(IDS_JOURNAL_NOT_WRITTEN, {m_journalError}), QMessageBox::Warning);
    // Cleared so that the next run can report a first failure of its own.
    m_journalError.clear();
}

void FleetWindow::OnSearchAgain()
{
    // The plan goes before the search, because its indexes point into the device table that the
    // search fills anew.
    dropPlan();
    showLines({});
    // The main window's own search: its password, its options, its list and pages.
    m_main.commands().OnSearch();
    refill();
    m_controls.widget(IDC_FLEET_LIST)->setFocus();
}

void FleetWindow::OnCopy()
{
    QGuiApplication::clipboard()->setText(m_table->text());
}

void FleetWindow::OnCopyText()
{
    QGuiApplication::clipboard()->setText(text());
}

void FleetWindow::OnExport()
{
    const QString path = FileDialogService::getSaveFileName(
        this,
        {StringTable::load(IDS_FLEET_EXPORT_TITLE), QStringLiteral("."),
         QStringLiteral("nq48-units.csv"), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")});
    if (path.isEmpty())
        return;
    // With its byte order mark a spreadsheet on a Japanese desktop reads it as UTF-8.
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + m_table->csv().toUtf8();
    SaveFile file;
    // The first step that fails ends the chain, and errorText() is then shown after the path.
    // Success needs commit() as well, not just the write.
    if (!file.open(path, false) || !file.write(bytes.constData(), bytes.size()) || !file.commit())
        MessageBoxService::windowBox(
            this,
            StringTable::format(IDS_FLEET_EXPORT_FAILED,
                                {QString(path + FleetText::colon() + file.errorText())}),
            QMessageBox::Warning);
}

// Previews one backup file for all the chosen units, with an address sheet on top if wanted;
// nothing is written to a unit here. Each early return leaves an earlier preview in place, since
// the kept plan is replaced only in showPlan().
void FleetWindow::OnTemplate()
{
    const QList<int> indexes = chosenOrAsk();
    if (indexes.isEmpty())
        return;
    const QString path = FileDialogService::getOpenFileName(
        this, {StringTable::load(IDS_FLEET_SELECT_TEMPLATE), QStringLiteral("."), QString(),
               backupFilter(), QStringLiteral("json")});
    if (path.isEmpty())
        return;
    QString error;
    const std::optional<QJsonObject> backup = BackupFile::read(path, nullptr, error);
    if (!backup) {
        MessageBoxService::windowBox(this, StringTable::format(IDS_FLEET_FILE_NOT_READ, {error}),
                                     QMessageBox::Warning);
        return;
    }
    std::optional<AddressSheet> sheet;
    if (MessageBoxService::windowBox(this, StringTable::load(IDS_FLEET_ASK_SHEET),
                                     QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes) {
        const QString sheetPath = FileDialogService::getOpenFileName(
            this, {StringTable::load(IDS_FLEET_SELECT_SHEET), QStringLiteral("."), QString(),
                   QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")});
        // Giving up on the sheet gives up the whole step; it does not fall back to the template
        // alone.
        if (sheetPath.isEmpty())
            return;
        sheet = AddressSheet::read(sheetPath, nullptr, error);
        if (!sheet) {
            MessageBoxService::windowBox(
                this, StringTable::format(IDS_FLEET_FILE_NOT_READ, {error}), QMessageBox::Warning);
            return;
        }
    }
    FleetPlan plan = planFor(indexes);
    // The string returned is the reason for a refusal and empty when the template was taken. A
    // refusal ends the step for the whole plan, while the error of a single unit appears on its
    // line in the preview.
    if (const QString refused = plan.applyTemplate(*backup, m_main.pages().extendedMode());
        !refused.isEmpty()) {
        MessageBoxService::windowBox(this, StringTable::format(IDS_FLEET_PLAN_REFUSED, {refused}),
                                     QMessageBox::Warning);
        return;
    }
    if (sheet)
        plan.applyAddresses(*sheet);
    // The check comes after both sources have been applied, so that it works on the addresses the
    // plan would write. It also gets the units outside the plan, which keep theirs.
    plan.checkAddresses(othersThan(indexes));
    // The word given last is the operation name that OnApply() puts in its journal records.
    showPlan(std::move(plan), indexes, QStringLiteral("template"));
}

// The sheet is the only source of changes here, so a chosen unit that it leaves as it was, without
// an error, is listed as unchanged.
void FleetWindow::OnAddresses()
{
    const QList<int> indexes = chosenOrAsk();
    if (indexes.isEmpty())
        return;
    const QString path = FileDialogService::getOpenFileName(
        this, {StringTable::load(IDS_FLEET_SELECT_SHEET), QStringLiteral("."), QString(),
               QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")});
    if (path.isEmpty())
        return;
    QString error;
    const std::optional<AddressSheet> sheet = AddressSheet::read(path, nullptr, error);
    if (!sheet) {
        MessageBoxService::windowBox(this, StringTable::format(IDS_FLEET_FILE_NOT_READ, {error}),
                                     QMessageBox::Warning);
        return;
    }
    FleetPlan plan = planFor(indexes);
    plan.applyAddresses(*sheet);
    plan.checkAddresses(othersThan(indexes));
    showPlan(std::move(plan), indexes, QStringLiteral("addresses"));
}

// Plans the settings of an old unit, read from its backup, for the unit that takes its place.
// Exactly one unit may be chosen, as the whole settings of one unit are meant for one other. As
// with a template, nothing is written before OnApply().
void FleetWindow::OnReplace()
{
    const QList<int> indexes = chosenOrAsk();
    if (indexes.isEmpty())
        return;
    if (indexes.size() != 1) {
        MessageBoxService::windowBox(this, StringTable::load(IDS_FLEET_REPLACE_ONE),
                                     QMessageBox::Information);
        return;
    }
    const QString path = FileDialogService::getOpenFileName(
        this, {StringTable::load(IDS_FLEET_SELECT_OLD_BACKUP), QStringLiteral("."), QString(),
               backupFilter(), QStringLiteral("json")});
    if (path.isEmpty())
        return;
    QString error;
    const std::optional<QJsonObject> settings = oldUnitSettings(path, error);
    if (!settings) {
        MessageBoxService::windowBox(this, StringTable::format(IDS_FLEET_FILE_NOT_READ, {error}),
                                     QMessageBox::Warning);
        return;
    }
    FleetPlan plan = planFor(indexes);
    if (const QString refused = plan.applyWhole(*settings, m_main.pages().extendedMode());
        !refused.isEmpty()) {
        MessageBoxService::windowBox(this, StringTable::format(IDS_FLEET_PLAN_REFUSED, {refused}),
                                     QMessageBox::Warning);
        return;
    }
    plan.checkAddresses(othersThan(indexes));
    showPlan(std::move(plan), indexes, QStringLiteral("replace"));
}

// Writes the plan as it was previewed: the entries are not taken from the device table again, so
// what goes out is what the person saw.
void FleetWindow::OnApply()
{
    if (!m_plan || m_plan->hasErrors())
        return;
    // Copied before dropPlan() empties the members. With the plan gone before the run it can be
    // applied only once, and a change of choice during the refill() at the end cannot replace the
    // report with the text about a dropped preview.
    const FleetPlan plan = *m_plan;
    const QList<int> indexes = m_planIndexes;
    const QString operation = m_planOperation;
    dropPlan();

    FleetWrite::Options options;
    options.run = runOptions(false);
    options.searchPassword = m_main.commands().lastPassword();
    FleetWrite write(options);
    std::vector<FleetWrite::Result> results;
    FleetJob job(int(plan.units().size()),
                 [&](ExchangeContext &context, const std::function<void(int)> &done) {
                     // Counts the units that have ended, for the progress. A unit that was written
                     // counts only when its read back is over, in verified; one that was not
                     // counts at once. Of four units with one failed write, one call of done()
                     // comes from written and three from verified.
                     int ended = 0;
                     FleetWrite::Callbacks callbacks;
                     callbacks.written = [&](int index, const FleetWrite::Result &result) {
                         const FleetPlan::Unit &unit = plan.units()[std::size_t(index)];
                         // Recorded at the write, before the read back, so the record holds the
                         // result of the write and not that of the check after it.
                         journal({operation,
                                  unit.entry.macAddress,
                                  unit.entry.hostIpAddress,
                                  unit.changes(),
                                  result.result,
                                  {}});
                         if (!result.written)
                             done(++ended);
                     };
                     callbacks.verified = [&](int, const FleetWrite::Result &) { done(++ended); };
                     results = write.run(context, plan, callbacks);
                     // This code only tells a stop from a normal end; what failed on single units
                     // is in results.
                     return context.abortRequested() ? RESULT_ABORTED : RESULT_OK;
                 });
    runJob(job, StringTable::load(IDS_FLEET_WRITING));

    using Outcome = FleetReport::Outcome;
    FleetReport report;
    for (std::size_t i = 0; i < plan.units().size(); ++i) {
        const FleetPlan::Unit &unit = plan.units()[i];
        // results can be shorter than the plan, as when the job did not get to run; a default
        // Result then stands for the unit.
        const FleetWrite::Result result = i < results.size() ? results[i] : FleetWrite::Result{};
        const QString name = FleetText::unitName(indexes.value(int(i)), unit.entry);
        switch (result.state) {
        case FleetWrite::State::Ok:
            report.add(Outcome::Ok, name, StringTable::load(IDS_FLEET_OK));
            break;
        case FleetWrite::State::Unchanged:
            report.add(Outcome::Ok, name, StringTable::load(IDS_FLEET_UNCHANGED_UNIT));
            break;
        case FleetWrite::State::Failed:
            // Three kinds of failure, the most telling first: fields the unit did not keep, a
            // write without a read back, and no successful write at all. The text of the second
            // depends on whether the run was stopped.
            if (!result.notKept.isEmpty())
                report.add(
                    Outcome::Failed, name,
                    FleetText::failure(
                        result.result,
                        StringTable::format(IDS_FLEET_NOT_KEPT,
                                            {result.notKept.join(FleetText::listSeparator())})));
            else if (result.written)
                report.add(Outcome::Failed, name,
                           FleetText::failure(result.result,
                                              StringTable::load(result.result == RESULT_ABORTED
                                                                    ? IDS_FLEET_NOT_READ_BACK
                                                                    : IDS_FLEET_NO_READ_BACK)));
            else
                report.add(Outcome::Failed, name, FleetText::failure(result.result));
            break;
        case FleetWrite::State::NotStarted:
            report.add(Outcome::NotStarted, name, StringTable::load(IDS_FLEET_NOT_STARTED));
            break;
        }
        // Counts even when the read back failed, since the main window's pages may then hold old
        // values.
        if (result.written)
            m_unitsChanged = true;
        // Brings the device table up to date with what the unit answered. Without a read back the
        // entry stays as it was before the write.
        if (result.readBack && i < std::size_t(indexes.size()) &&
            m_context.isDeviceIndex(indexes[int(i)]))
            m_context.DeviceTable[std::size_t(indexes[int(i)])] = *result.readBack;
    }
    showLines(report.lines());
    refill();
    reportJournal();
}

// Sends one image to all the chosen units and then looks for each updated one again. A unit is
// reported as done only if both steps succeed.
void FleetWindow::OnFirmware()
{
    const QList<int> indexes = chosenOrAsk();
    if (indexes.isEmpty())
        return;
    const QString path = FileDialogService::getOpenFileName(
        this, {StringTable::load(IDS_SELECT_FIRMWARE_FILE), QStringLiteral("."),
               QStringLiteral("nq48_*.bin"), QStringLiteral("NQ48 firm data file (nq48_*.bin)"),
               QStringLiteral("bin")});
    if (path.isEmpty())
        return;
    // Read before the question, so that a file that cannot be used never leads to a confirmation.
    const std::optional<QByteArray> file = m_main.commands().readFirmwareFile(path);
    if (!file)
        return;
    if (MessageBoxService::windowBox(this,
                                     StringTable::format(IDS_FLEET_CONFIRM_FIRMWARE,
                                                         {int(indexes.size()), macList(indexes)}),
                                     QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) != QMessageBox::Yes)
        return;
    // Only after the Yes: giving up at a step above leaves a preview as it was.
    dropPlan();

    const QByteArray image = FirmwareFile::image(*file);
    const std::vector<DeviceEntry> entries = entriesOf(indexes);
    std::vector<MacAddress> macs;
    for (const DeviceEntry &entry : entries)
        macs.push_back(entry.macAddress);
    const QByteArray password = m_main.commands().lastPassword();
    std::vector<FleetRun::UnitResult> results;
    // One slot per unit, in the order of entries. A slot still empty after a successful update
    // means that the unit gave no answer.
    std::vector<std::optional<DeviceEntry>> readBack(entries.size());
    // The others follow once the first unit's stream is under way, as nq48ctl's do.
    FleetRun fleet(runOptions(true));
    FleetJob job(
        int(entries.size()), [&](ExchangeContext &context, const std::function<void(int)> &done) {
            int ended = 0;
            results = fleet.run(
                context, macs,
                [&](int index) -> std::unique_ptr<DeviceOperation> {
                    return std::make_unique<FirmwareOperation>(entries[std::size_t(index)], image);
                },
                [&](int index, const FleetRun::UnitResult &result) {
                    const DeviceEntry &entry = entries[std::size_t(index)];
                    journal(Journal::firmwareRecord(entry, image.size(), result.result));
                    done(++ended);
                });
            // Each updated unit must answer a search for its MAC again.
            for (std::size_t i = 0; i < results.size(); ++i) {
                if (results[i].outcome != FleetRun::Outcome::Ok)
                    continue;
                // done() is not called in this part, so the count of ended units stands still
                // while the searches go on.
                const DeviceEntry &entry = entries[i];
                // A unit that was reached by unicast is looked for at its own address, as a
                // broadcast may not get to it; for the others a default address is passed.
                readBack[i] =
                    FleetWrite::readBack(context, entry.macAddress, password, SearchOptions(),
                                         entry.reachedByUnicast ? entry.ipAddress : Ipv4Address());
            }
            return context.abortRequested() ? RESULT_ABORTED : RESULT_OK;
        });
    runJob(job, StringTable::load(IDS_WRITING_FIRMWARE));

    using Outcome = FleetReport::Outcome;
    FleetReport report;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FleetRun::UnitResult result =
            i < results.size() ? results[i] : FleetRun::UnitResult{};
        const QString name = FleetText::unitName(indexes[int(i)], entries[i]);
        if (result.outcome == FleetRun::Outcome::NotStarted) {
            report.add(Outcome::NotStarted, name, StringTable::load(IDS_FLEET_NOT_STARTED));
        } else if (result.outcome == FleetRun::Outcome::Failed) {
            report.add(Outcome::Failed, name, FleetText::failure(result.result));
        } else if (!readBack[i]) {
            // The update itself went through, but without an answer afterwards the unit is
            // reported as failed with RESULT_NO_REPLY.
            report.add(Outcome::Failed, name, FleetText::failure(RESULT_NO_REPLY));
        } else {
            // The version comes from the unit's answer and not from the file: major 2 and minor 5
            // give （2.5）.
            report.add(Outcome::Ok, name,
                       StringTable::load(IDS_FLEET_OK) +
                           QCoreApplication::translate("FleetText", "（%1.%2）")
                               .arg(readBack[i]->firmwareMajor)
                               .arg(readBack[i]->firmwareMinor));
            m_context.DeviceTable[std::size_t(indexes[int(i)])] = *readBack[i];
        }
        // A failed unit counts as changed as well, since the update may have got part of the way.
        if (result.outcome != FleetRun::Outcome::NotStarted)
            m_unitsChanged = true;
    }
    showLines(report.lines());
    refill();
    reportJournal();
}

// Resets the chosen units after a question that names them. No is the default button, so the Enter
// key alone does not start it.
void FleetWindow::OnReset()
{
    const QList<int> indexes = chosenOrAsk();
    if (indexes.isEmpty())
        return;
    if (MessageBoxService::windowBox(
            this,
            StringTable::format(IDS_FLEET_CONFIRM_RESET, {int(indexes.size()), macList(indexes)}),
            QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
            QMessageBox::No) != QMessageBox::Yes)
        return;
    dropPlan();

    const std::vector<DeviceEntry> entries = entriesOf(indexes);
    std::vector<MacAddress> macs;
    for (const DeviceEntry &entry : entries)
        macs.push_back(entry.macAddress);
    std::vector<FleetRun::UnitResult> results;
    FleetRun fleet(runOptions(false));
    FleetJob job(
        int(entries.size()), [&](ExchangeContext &context, const std::function<void(int)> &done) {
            int ended = 0;
            results = fleet.run(
                context, macs,
                [&](int index) -> std::unique_ptr<DeviceOperation> {
                    // Each by its own address, as the main window resets the
                    // unit it shows.
                    const DeviceEntry &entry = entries[std::size_t(index)];
                    // The operation gets a pointer into entries, so that vector must not change
                    // until the job is over.
                    return std::make_unique<FactoryResetOperation>(entry.macAddress, &entry, false);
                },
                [&](int index, const FleetRun::UnitResult &result) {
                    const DeviceEntry &entry = entries[std::size_t(index)];
                    // A reset has no list of changed fields, so that part of the record stays
                    // empty.
                    journal({QStringLiteral("reset"),
                             entry.macAddress,
                             entry.hostIpAddress,
                             {},
                             result.result,
                             {}});
                    done(++ended);
                });
            // As in the other jobs, failures of single units do not show in this code.
            return context.abortRequested() ? RESULT_ABORTED : RESULT_OK;
        });
    runJob(job, StringTable::load(IDS_FACTORY_RESETTING));

    using Outcome = FleetReport::Outcome;
    FleetReport report;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const FleetRun::UnitResult result =
            i < results.size() ? results[i] : FleetRun::UnitResult{};
        const QString name = FleetText::unitName(indexes[int(i)], entries[i]);
        switch (result.outcome) {
        case FleetRun::Outcome::Ok:
            report.add(Outcome::Ok, name, StringTable::load(IDS_FLEET_OK));
            m_unitsReset = true;
            break;
        case FleetRun::Outcome::Failed:
            report.add(Outcome::Failed, name, FleetText::failure(result.result));
            // A failed reset sets the flag too: the unit may have carried out the command although
            // its reply did not arrive.
            m_unitsReset = true;
            break;
        case FleetRun::Outcome::NotStarted:
            report.add(Outcome::NotStarted, name, StringTable::load(IDS_FLEET_NOT_STARTED));
            break;
        }
    }
    // The device table was not changed here, so there is nothing to refill; open() deals with the
    // reset units when the dialog closes.
    showLines(report.lines());
    reportJournal();
}

// Talks to no unit: the files are made from the entries in the device table, so they hold each
// unit as of the last search or read back. A file that cannot be written fails its own unit only,
// and the loop goes on.
void FleetWindow::OnBackup()
{
    const QList<int> indexes = chosenOrAsk();
    if (indexes.isEmpty())
        return;
    const QString folder = FileDialogService::getExistingDirectory(
        this, {StringTable::load(IDS_FLEET_SELECT_FOLDER), QStringLiteral("."), QString(),
               QString(), QString()});
    if (folder.isEmpty())
        return;
    // The report below takes the place of the preview text, so the plan has to go as well;
    // otherwise Apply would write a plan that can no longer be read on the screen.
    dropPlan();
    FleetReport report;
    {
        // Lives only inside these braces, so the wait cursor is over before the report is shown.
        const WaitService::Scope waitCursor;
        for (const int index : indexes) {
            const DeviceEntry &entry = m_context.DeviceTable[std::size_t(index)];
            const QString path = QDir(folder).filePath(BackupFile::fileName(entry.macAddress));
            // What the search brought, without the passwords.
            const QString error =
                BackupFile::write(path, BackupFile::content(entry.block, false), false, nullptr);
            const QString name = FleetText::unitName(index, entry);
            if (error.isEmpty())
                report.add(
                    FleetReport::Outcome::Ok, name,
                    StringTable::format(IDS_FLEET_SAVED_AS, {QDir::toNativeSeparators(path)}));
            else
                report.add(FleetReport::Outcome::Failed, name,
                           StringTable::format(IDS_FLEET_ERROR, {error}));
        }
    }
    showLines(report.lines());
}
