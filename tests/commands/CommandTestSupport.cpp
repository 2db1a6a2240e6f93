/*
 * Lets tests run the tool's commands without a user and, where wanted, without a unit. ModalDriver
 * polls for the active modal dialog, records it and runs the action registered under its object
 * name, for which answerPassword() builds one. FakeExchanges takes the place of the real exchanges
 * while it exists and holds the caller in finish() until the test releases it or the operation is
 * aborted. The remaining functions prepare the app, the settings, the device table and a firmware
 * file. A lab test calls prepareLabApp() once and resetForLabCase() before each case.
 */
#include "CommandTestSupport.h"

#include "DeviceFixture.h"
#include "GuiSeams.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/FirmwareOperation.h"
#include "core/protocol/PinMonitorOperation.h"
#include "core/protocol/SearchOperation.h"
#include "core/protocol/WriteConfigOperation.h"
#include "core/settings/ToolSettings.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "gui/runner/DlgProcess.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/controls/CMACAddrEdit.h"
#include "widgets/platform/FileDialogService.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/res/PasswordTemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace CommandTestSupport {

namespace {

// A new operation with the parameters of one that may be running: only what a worker
// never changes is read.
std::shared_ptr<const DeviceOperation> parametersOf(const DeviceOperation &operation)
{
    if (const auto *search = dynamic_cast<const SearchOperation *>(&operation)) {
        const QByteArray password(search->password().data(), qsizetype(search->password().size()));
        return std::make_shared<SearchOperation>(password, search->oneDevice(), search->target());
    }
    // hasUnit() is asked before unit() is read, here and below; an operation without a unit is
    // rebuilt by its default constructor.
    if (const auto *write = dynamic_cast<const WriteConfigOperation *>(&operation))
        return write->hasUnit() ? std::make_shared<WriteConfigOperation>(write->unit())
                                : std::make_shared<WriteConfigOperation>();
    if (const auto *transfer = dynamic_cast<const FirmwareOperation *>(&operation))
        return transfer->hasUnit()
                   ? std::make_shared<FirmwareOperation>(transfer->unit(), transfer->image())
                   : std::make_shared<FirmwareOperation>();
    if (const auto *monitor = dynamic_cast<const PinMonitorOperation *>(&operation))
        return monitor->hasUnit() ? std::make_shared<PinMonitorOperation>(monitor->unit())
                                  : std::make_shared<PinMonitorOperation>();
    if (const auto *reset = dynamic_cast<const FactoryResetOperation *>(&operation))
        return std::make_shared<FactoryResetOperation>(
            reset->target(), reset->hasUnit() ? &reset->unit() : nullptr, reset->broadcast());
    // An operation of another type is recorded as null. ProcessRun::as() then gives null too,
    // because dynamic_cast passes a null pointer through.
    return nullptr;
}

} // namespace

// The pointer leads into the operation that this run shares, so it must not be used after the last
// copy of the run is gone.
const DeviceEntry *ProcessRun::unit() const
{
    const auto *unitOperation = as<UnitOperation>();
    return unitOperation && unitOperation->hasUnit() ? &unitOperation->unit() : nullptr;
}

QByteArray passwordOf(const ProcessRun &run)
{
    const auto *search = run.as<SearchOperation>();
    return search ? QByteArray(search->password().data(), qsizetype(search->password().size()))
                  : QByteArray();
}

bool sameUnit(const DeviceEntry *unit, const DeviceEntry &entry)
{
    return unit && unit->macAddress == entry.macAddress;
}

void prepareLabApp(NQ48ConfigToolApp &app, GuiSeams &seams, PasswordVault *vault)
{
    // The title has to be set before the next lines, which read it back through MessageBoxService.
    seams.setAppTitle(QStringLiteral("Pluvo NQ48 Configuration Tool"));
    app.setTitles(MessageBoxService::appTitle(),
                  MessageBoxService::appTitle() + QStringLiteral("  Ver 1.0.0"));
    seams.setOldFirmwareNotice([](QWidget *, int) {});
    seams.setPasswordVault(vault);
}

void resetForLabCase(GuiSeams &seams)
{
    // The order matters: clearing comes first so that it does not take the three small values away
    // again, and loading comes last because it brings the stored values into the test's context.
    TestSupport::clearSettings();
    SettingKey::MaxSendCmdLoopCount.write(2);
    SettingKey::MaxRecvLoopCount.write(10);
    SettingKey::RecvDelay_msec.write(20);
    loadToolSettings(testContext().settings);
    seams.scriptMessageBoxes();
    seams.scriptFileDialogs();
    seams.recordHolds();
    testContext().ReleaseDeviceTable();
    testContext().SelectedHostIp = Ipv4Address();
}

void fillTable(int count)
{
    // The old table is released first, so no entry of an earlier case stays behind. A count of 3
    // puts entry(1) to entry(3) at the indexes 0 to 2; the count must not exceed the table's size.
    testContext().ReleaseDeviceTable();
    for (int i = 0; i < count; ++i)
        testContext().DeviceTable[size_t(i)] = DeviceFixture::entry(i + 1);
    testContext().DeviceCount = count;
}

QString queueTinyFirmware(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("nq48_tiny.bin"));
    QFile file(path);
    // Four header characters and one image byte make the five that must be written. On failure
    // nothing is queued, so no stray answer reaches a later prompt.
    if (!file.open(QIODevice::WriteOnly) || file.write("NQ48\x5a") != 5)
        return QString();
    // Closing flushes the bytes to disk before the tool opens the file by its path.
    file.close();
    FileDialogService::queueAnswer(path);
    MessageBoxService::queueAnswer(QMessageBox::Yes);
    return path;
}

QString macText(const MacAddress &mac)
{
    return mac.toString();
}

ModalDriver::ModalDriver(QObject *parent) : QObject(parent)
{
    // The timer also fires in the event loop that a modal dialog runs, which is how the driver
    // gets its turn while the command that opened the dialog is still blocked.
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start();
}

void ModalDriver::poll()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || dialog->property("driven").toBool())
        return;
    // The mark sits on the dialog object itself: a dialog that stays open is skipped by later
    // polls, while a new one with the same name is handled again.
    dialog->setProperty("driven", true);
    seen << dialog->objectName();
    if (auto *process = qobject_cast<DlgProcess *>(dialog)) {
        ProcessRun run;
        run.look = process->presentation().look;
        run.title = process->presentation().title;
        run.message = process->presentation().message;
        // The snapshot is taken before the action runs, since the action may close the dialog. The
        // worker may already be busy, hence a copy of the parameters and not of the operation.
        run.operation = parametersOf(process->operation());
        runs << run;
    }
    // A name without an action yields an empty std::function, which tests as false.
    if (const Action action = m_actions.value(dialog->objectName())) {
        action(dialog);
    } else if (!qobject_cast<DlgProcess *>(dialog) && !qobject_cast<NQ48ConfigToolDlg *>(dialog)) {
        // The name is read before reject(), and a dialog without an object name is reported by its
        // class name.
        const QString name = dialog->objectName().isEmpty()
                                 ? QString::fromLatin1(dialog->metaObject()->className())
                                 : dialog->objectName();
        dialog->reject();
        if (onUnexpected)
            onUnexpected(name);
        else
            QTest::qFail(qPrintable(QStringLiteral("unexpected modal dialog: %1").arg(name)),
                         __FILE__, __LINE__);
    }
}

FakeExchanges::FakeExchanges(GuiSeams &seams) : m_seams(seams)
{
    m_seams.setExchanges(this);
    m_seams.setTiming(&m_timing);
}

int FakeExchanges::exchange(DeviceOperation &operation, ExchangeContext &context,
                            OperationObserver &)
{
    // Waiting comes first and the table is filled afterwards whatever the code, so an aborted
    // search still delivers its entries.
    const int code = finish();
    if (auto *search = dynamic_cast<SearchOperation *>(&operation)) {
        // found is atomic and may be changed by the test meanwhile; one read keeps the entries
        // written and the count reported in step.
        const int count = found;
        for (int i = 0; i < count; ++i)
            context.DeviceTable[size_t(i)] = DeviceFixture::entry(i + 1);
        search->setFoundCount(count);
    }
    return code;
}

FakeExchanges::~FakeExchanges()
{
    // Both seams point into this object, so they are emptied before it goes.
    m_seams.setExchanges(nullptr);
    m_seams.setTiming(nullptr);
}

int FakeExchanges::finish()
{
    // Counted on entry, so a test can see that an exchange has begun while it is still held.
    ++calls;
    QElapsedTimer clock;
    clock.start();
    // Three things end the wait: the abort flag, ten seconds, or a release while waitForStop is
    // false. A release() given before the exchange starts is kept and lets it through at once.
    while (testContext().AbortFlag == 0 && clock.elapsed() < 10000 && !(m_released && !waitForStop))
        QThread::msleep(2);
    // One release serves one exchange; the next has to be released anew.
    m_released = false;
    return result;
}

ModalDriver::Action answerPassword(const QString &password, bool oneDevice, bool macFilter,
                                   const QString &mac)
{
    // The values are captured by copy because the action runs later, when the references passed in
    // may no longer be valid.
    return [=](QDialog *dialog) {
        DialogBuilder::find<QLineEdit>(dialog, IDC_PWD_EDIT)->setText(password);
        auto *one = DialogBuilder::find<QCheckBox>(dialog, IDC_PWD_ONE_DEVICE);
        // click() toggles, so it is used just when the box differs from the wanted state; unlike
        // setChecked() it also emits clicked().
        if (one->isChecked() != oneDevice)
            one->click();
        auto *filter = DialogBuilder::find<QCheckBox>(dialog, IDC_PWD_MAC_FILTER);
        if (filter->isChecked() != macFilter)
            filter->click();
        // An empty mac leaves the field as the dialog filled it.
        if (!mac.isEmpty())
            DialogBuilder::find<CMACAddrEdit>(dialog, IDC_PWD_MAC)->setText(mac);
        DialogBuilder::find<QPushButton>(dialog, IDC_OK)->click();
    };
}

} // namespace CommandTestSupport
