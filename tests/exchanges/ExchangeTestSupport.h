#pragma once

#include "AddressToString.h"
#include "TestContext.h"
#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"
#include "core/protocol/DeviceInfoBlock.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/ExchangeTiming.h"
#include "core/protocol/HostInterfaces.h"
#include "core/protocol/OperationObserver.h"

#include <QList>
#include <QMutex>
#include <array>
#include <functional>

class SimProcess;

// Records every pause an exchange takes and, unless told otherwise, really takes it.
class RecordingTiming : public ExchangeTiming
{
public:
    bool realSleep = true;
    QTime fixedTime;                  // when valid, the local time the exchanges see
    std::function<void(int)> onSleep; // called before each pause, on the exchange's thread

    void sleep(int msec) override;
    QTime localTime() override;

    QList<int> sleeps() const;
    int count(int msec) const;
    void clear();

private:
    mutable QMutex m_mutex;
    QList<int> m_sleeps;
};

// Fixture address tables in place of the system's.
class FixtureInterfaces : public HostInterfaceSource
{
public:
    HostAddrTable rows;
    bool fail = false;

    bool addressTable(HostAddrTable &out) override;
    bool adapterList(AdapterList &out) override;

    static HostAddrRow row(Ipv4Address address, quint16 type = 0);
};

// Keeps every report of an operation, whichever thread it comes from, in the form the
// tool's window messages carry them: progress as (sent, total), pin states as (pins,
// time word), the end as (result, 0).
class MessageSink : public OperationObserver
{
public:
    enum Kind { FirmwareProgress, PinState, ProcessEnd };

    struct Message
    {
        Kind type;
        quint32 wParam;
        qint64 lParam;
    };

    // The time of day as the pin display gets it: hour, minute, second, hundredths.
    static qint64 timeWord(const QTime &time);

    void progress(qint32 sent, qint32 total) override;
    void pinState(quint32 pins, const QTime &at) override;
    void finished(int result) override;

    // Hands over what has come so far.
    QList<Message> take();

private:
    void append(const Message &message);

    QMutex m_mutex;
    QList<Message> m_messages;
};

namespace ExchangeTest {

using Mac = MacAddress;

// For operations whose reports a test does not look at.
OperationObserver &noObserver();

Mac mac(const char *text);
QString macText(const Mac &mac);
Ipv4Address address(const char *dotted);

// Tool settings for quick exchanges: cycles, polls per cycle, pause between polls.
void useSettings(int cycles, int polls, int delayMsec);

// A block of the given identity, zeros elsewhere.
DeviceInfoBlock block(const Mac &mac, Ipv4Address ipAddress, quint8 deviceType = 2);

// Lab helpers (nq48-netns-run --lab with the simulator).

// The simulator's --device argument for one unit: "mac=..,ip=.." and any switches.
QString deviceSpec(const Mac &mac, const QString &ip, const QString &switches = QString());
// An extra /24 address on the PC side of the lab, and taking it away again.
bool addPcAddress(const QString &dotted);
bool removePcAddress(const QString &dotted);
// Logged datagrams of one tag: where each came from (address only) and went to.
QStringList loggedSenders(const SimProcess &sim, const QString &tag);
QStringList loggedDestinations(const SimProcess &sim, const QString &tag);
// The unit's entry as a one-device search by MAC address finds it.
bool findDevice(const Mac &mac, DeviceEntry &entry);

} // namespace ExchangeTest
