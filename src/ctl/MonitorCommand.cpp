#include "MonitorCommand.h"

#include "CtlSession.h"
#include "ExchangeRunner.h"

#include "core/protocol/ExchangeContext.h"
#include "core/protocol/Exchanges.h"
#include "core/protocol/Operations.h"
#include "core/protocol/ResultCodes.h"

namespace {

QString pinText(quint8 state)
{
    if (state == 0)
        return QString();
    if (state >= 0x20 && state <= 0x7E)
        return QString(QLatin1Char(char(state)));
    return QStringLiteral("\\x%1").arg(state, 2, 16, QLatin1Char('0'));
}

} // namespace

MonitorCommand::MonitorCommand()
    : CtlUnitCommand(QStringLiteral("monitor"), QString(),
                     QStringLiteral("print the unit's serial line states until Ctrl+C"))
{}

int MonitorCommand::runOnUnit(CtlSession &session, DeviceEntry &entry, const QStringList &)
{
    const int result = watchPins(session, entry);
    // The monitor's normal end is a stop by the user, which it reports as RESULT_FAILED.
    if (result == RESULT_FAILED && session.context().AbortFlag.load() != 0)
        return 0;
    return CtlSession::failed(result, QStringLiteral("monitor"));
}

int MonitorCommand::watchPins(CtlSession &session, DeviceEntry &entry)
{
    ExchangeContext &context = session.context();
    ExchangeRunner runner;
    runner.setMessageHandler([](const WindowMessage &message) {
        if (message.type() != WM_PIN_STATE)
            return;
        const quint32 pins = message.wParam();
        const qint64 time = message.lParam();
        CtlSession::printLine(QStringLiteral("%1:%2:%3.%4 CTS=%5 DSR=%6 RI=%7 DCD=%8")
                                  .arg((time >> 24) & 0xFF, 2, 10, QLatin1Char('0'))
                                  .arg((time >> 16) & 0xFF, 2, 10, QLatin1Char('0'))
                                  .arg((time >> 8) & 0xFF, 2, 10, QLatin1Char('0'))
                                  .arg(time & 0xFF, 2, 10, QLatin1Char('0'))
                                  .arg(pinText(quint8(pins)), pinText(quint8(pins >> 8)),
                                       pinText(quint8(pins >> 16)), pinText(quint8(pins >> 24))));
    });
    return runner.run(
        [&context, &entry](QObject *window) { return MonitorPins_NQ48(context, entry, window); });
}
