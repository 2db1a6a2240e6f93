/*
 * Prints a line for each pin report of a unit until the operation ends. The operation runs on
 * ExchangeRunner's worker, and its reports come back to the calling thread, where Lines unpacks
 * the state bytes. runOnUnit then returns 0 only if the result is RESULT_FAILED and AbortFlag is
 * set; RESULT_FAILED alone counts as a failure.
 */
#include "MonitorCommand.h"

#include "CtlSession.h"
#include "ExchangeRunner.h"

#include "core/protocol/ExchangeContext.h"
#include "core/protocol/PinMonitorOperation.h"
#include "core/protocol/ResultCodes.h"

namespace {

// 0 gives empty text, printable ASCII the character itself, and other values a two-digit hex
// escape: 0x31 prints as 1, 0x07 as \x07.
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
    class Lines : public OperationObserver
    {
    public:
        void pinState(quint32 pins, const QTime &at) override
        {
            // Each byte of pins is one line's state, CTS lowest: 0x00000031 prints CTS=1 and
            // leaves the other three empty. The four texts go in through a single arg call, so a
            // state of '%' is not taken for a place marker. Dividing msec by 10 gives hundredths,
            // so 987 ms prints as 98.
            CtlSession::printLine(QStringLiteral("%1:%2:%3.%4 CTS=%5 DSR=%6 RI=%7 DCD=%8")
                                      .arg(at.hour(), 2, 10, QLatin1Char('0'))
                                      .arg(at.minute(), 2, 10, QLatin1Char('0'))
                                      .arg(at.second(), 2, 10, QLatin1Char('0'))
                                      .arg(at.msec() / 10, 2, 10, QLatin1Char('0'))
                                      .arg(pinText(quint8(pins)), pinText(quint8(pins >> 8)),
                                           pinText(quint8(pins >> 16)),
                                           pinText(quint8(pins >> 24))));
        }
    } lines;

    PinMonitorOperation monitor(entry);
    ExchangeRunner runner;
    return runner.run(session.context(), monitor, &lines);
}
