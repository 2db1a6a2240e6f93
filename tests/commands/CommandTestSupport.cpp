#include "CommandTestSupport.h"

#include "DeviceFixture.h"
#include "GuiSeams.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/net/MacAddress.h"
#include "core/settings/ToolSettings.h"
#include "gui/app/NQ48ConfigToolApp.h"
#include "gui/mainwnd/NQ48ConfigToolDlg.h"
#include "gui/runner/DlgProcess.h"
#include "widgets/builder/DialogBuilder.h"
#include "widgets/controls/CMACAddrEdit.h"
#include "widgets/platform/MessageBoxService.h"
#include "widgets/res/PasswordTemplate.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QThread>

namespace CommandTestSupport {

void prepareLabApp(NQ48ConfigToolApp &app, GuiSeams &seams, PasswordVault *vault)
{
    seams.setAppTitle(QStringLiteral("Pluvo NQ48 Configuration Tool"));
    app.setTitles(MessageBoxService::appTitle(),
                  MessageBoxService::appTitle() + QStringLiteral("  Ver 1.0.0"));
    seams.setOldFirmwareNotice([](QWidget *, int) {});
    seams.setPasswordVault(vault);
}

void resetForLabCase(GuiSeams &seams)
{
    TestSupport::clearSettings();
    SettingKey::MaxSendCmdLoopCount.write(2);
    SettingKey::MaxRecvLoopCount.write(10);
    SettingKey::RecvDelay_msec.write(20);
    loadToolSettings(testContext().settings);
    seams.scriptMessageBoxes();
    seams.scriptFileDialogs();
    seams.recordHolds();
    testContext().ReleaseDeviceTable();
    testContext().SelectedHostIp = 0;
}

void fillTable(int count)
{
    testContext().ReleaseDeviceTable();
    for (int i = 0; i < count; ++i)
        testContext().DeviceTable[size_t(i)] = DeviceFixture::entry(i + 1);
    testContext().DeviceCount = count;
}

QString macText(const std::array<quint8, 6> &mac)
{
    return MacAddress(mac).toString();
}

ModalDriver::ModalDriver(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start();
}

void ModalDriver::poll()
{
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!dialog || !dialog->isVisible() || dialog->property("driven").toBool())
        return;
    dialog->setProperty("driven", true);
    seen << dialog->objectName();
    if (auto *process = qobject_cast<DlgProcess *>(dialog)) {
        const DlgProcess::Params &params = process->params();
        ProcessRun run;
        run.operation = params.m_nOperation;
        run.title = params.m_strTitle;
        run.message = params.m_strMessage;
        run.password = params.m_strPassword;
        run.device = params.m_pDevice;
        run.mac = params.m_macAddress;
        run.oneDevice = params.m_bOneDevice;
        run.broadcast = params.m_bBroadcast;
        if (!params.m_pFirmwareData.isEmpty() && params.m_nFirmwareSize > 0)
            run.firmware = params.m_pFirmwareData.left(params.m_nFirmwareSize);
        runs << run;
    }
    if (const Action action = m_actions.value(dialog->objectName())) {
        action(dialog);
    } else if (!qobject_cast<DlgProcess *>(dialog) && !qobject_cast<NQ48ConfigToolDlg *>(dialog)) {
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
    m_exchanges.scan = [this](ExchangeContext &, ProcessRequest &request) {
        const int code = finish();
        const int count = found;
        for (int i = 0; i < count; ++i)
            testContext().DeviceTable[size_t(i)] = DeviceFixture::entry(i + 1);
        request.foundCount = count;
        return code;
    };
    m_exchanges.writeConfig = [this](ExchangeContext &, DeviceEntry &) { return finish(); };
    m_exchanges.updateFirmware = [this](ExchangeContext &, DeviceEntry &, QObject *, const quint8 *,
                                        qint32) { return finish(); };
    m_exchanges.monitorPins = [this](ExchangeContext &, DeviceEntry &, QObject *) {
        return finish();
    };
    m_exchanges.factoryReset = [this](ExchangeContext &, DeviceEntry *, ProcessRequest &) {
        return finish();
    };
    m_seams.setExchanges(&m_exchanges);
    m_seams.setTiming(&m_timing);
}

FakeExchanges::~FakeExchanges()
{
    m_seams.setExchanges(nullptr);
    m_seams.setTiming(nullptr);
}

int FakeExchanges::finish()
{
    ++calls;
    QElapsedTimer clock;
    clock.start();
    while (testContext().AbortFlag == 0 && clock.elapsed() < 10000 && !(m_released && !waitForStop))
        QThread::msleep(2);
    m_released = false;
    return result;
}

ModalDriver::Action answerPassword(const QString &password, bool oneDevice, bool macFilter,
                                   const QString &mac)
{
    return [=](QDialog *dialog) {
        DialogBuilder::find<QLineEdit>(dialog, IDC_PWD_EDIT)->setText(password);
        auto *one = DialogBuilder::find<QCheckBox>(dialog, IDC_PWD_ONE_DEVICE);
        if (one->isChecked() != oneDevice)
            one->click();
        auto *filter = DialogBuilder::find<QCheckBox>(dialog, IDC_PWD_MAC_FILTER);
        if (filter->isChecked() != macFilter)
            filter->click();
        if (!mac.isEmpty())
            DialogBuilder::find<CMACAddrEdit>(dialog, IDC_PWD_MAC)->setText(mac);
        DialogBuilder::find<QPushButton>(dialog, IDC_OK)->click();
    };
}

} // namespace CommandTestSupport
