/*
 * Gives tests of the protocol exchanges replacements for the clock, the host's address tables and
 * the observer, and helpers for settings, device blocks and the simulator lab. The replacements
 * serve fixture values or record what an exchange does, for the test to read afterwards. Their
 * records are guarded by mutexes, since an exchange may run on another thread than the test.
 * Settings and device table live in testContext() and are shared: useSettings() overwrites the
 * former, and findDevice() changes both while it searches.
 */
#include "ExchangeTestSupport.h"
#include "TestContext.h"

#include "NetLab.h"
#include "SimProcess.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/SearchOperation.h"
#include "core/settings/ToolSettings.h"

#include <QHostAddress>
#include <QJsonObject>
#include <QTest>
#include <QThread>

void RecordingTiming::sleep(int msec)
{
    {
        // Held only for the append: onSleep may then call sleeps() or count(), which take the same
        // non-recursive mutex, and other threads can read during the pause.
        QMutexLocker lock(&m_mutex);
        m_sleeps.append(msec);
    }
    if (onSleep)
        onSleep(msec);
    // A pause of zero or less is recorded but not taken; a negative value would become a huge one
    // in the cast.
    if (realSleep && msec > 0)
        QThread::msleep(static_cast<unsigned long>(msec));
}

QTime RecordingTiming::localTime()
{
    // A default QTime is invalid, so the real clock is used until a test sets a time.
    return fixedTime.isValid() ? fixedTime : QTime::currentTime();
}

QList<int> RecordingTiming::sleeps() const
{
    QMutexLocker lock(&m_mutex);
    return m_sleeps;
}

int RecordingTiming::count(int msec) const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_sleeps.count(msec));
}

void RecordingTiming::clear()
{
    QMutexLocker lock(&m_mutex);
    m_sleeps.clear();
}

bool FixtureInterfaces::addressTable(HostAddrTable &out)
{
    // The rows are copied out even when fail is set; only the return value reports the failure.
    out = rows;
    return !fail;
}

bool FixtureInterfaces::adapterList(AdapterList &out)
{
    out.clear();
    return false;
}

HostAddrRow FixtureInterfaces::row(Ipv4Address address, quint16 type)
{
    HostAddrRow r;
    r.address = address;
    r.type = type;
    return r;
}

qint64 MessageSink::timeWord(const QTime &time)
{
    // One byte each, hour on top: 13:05:09.870 gives 0x0D050957, as 870 / 10 is 87 or 0x57.
    // Milliseconds are cut, not rounded.
    return (qint64(time.hour()) << 24) | (qint64(time.minute()) << 16) |
           (qint64(time.second()) << 8) | qint64(time.msec() / 10);
}

void MessageSink::progress(qint32 sent, qint32 total)
{
    append({FirmwareProgress, static_cast<quint32>(sent), total});
}

void MessageSink::pinState(quint32 pins, const QTime &at)
{
    append({PinState, pins, timeWord(at)});
}

void MessageSink::finished(int result)
{
    append({ProcessEnd, static_cast<quint32>(result), 0});
}

QList<MessageSink::Message> MessageSink::take()
{
    QMutexLocker lock(&m_mutex);
    // Fetches and empties in one step under the lock, so a report arriving meanwhile is neither
    // lost nor handed over twice.
    return std::exchange(m_messages, {});
}

void MessageSink::append(const Message &message)
{
    QMutexLocker lock(&m_mutex);
    m_messages.append(message);
}

namespace ExchangeTest {

OperationObserver &noObserver()
{
    // Hears nothing and keeps nothing, so every thread may share it.
    static OperationObserver observer;
    return observer;
}

// Missing or unreadable parts become zero and parts after the sixth are ignored: "02:00:5e" gives
// 02:00:5e:00:00:00.
Mac mac(const char *text)
{
    MacAddress::Bytes bytes{};
    const QList<QByteArray> parts = QByteArray(text).split(':');
    for (int i = 0; i < 6 && i < parts.size(); ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<quint8>(parts.at(i).toUInt(nullptr, 16));
    return MacAddress(bytes);
}

QString macText(const Mac &mac)
{
    return mac.toString();
}

Ipv4Address address(const char *dotted)
{
    // Text that does not parse gives a default address, not an error.
    return Ipv4Address::parse(QByteArrayView(dotted)).value_or(Ipv4Address());
}

void useSettings(int cycles, int polls, int delayMsec)
{
    ToolSettingValues &settings = testContext().settings;
    // Resets every setting first, so nothing a former test changed carries over.
    settings = ToolSettingValues{};
    settings.MaxSendCmdLoopCount = cycles;
    settings.MaxRecvLoopCount = polls;
    settings.RecvDelay_msec = delayMsec;
    settings.ALL_HOST_SCAN = 1;
    settings.USE_BC_CFG = 0;
    settings.USE_BC_FUP = 0;
}

DeviceInfoBlock block(const Mac &mac, Ipv4Address ipAddress, quint8 deviceType)
{
    DeviceInfoBlock result(QByteArray(DeviceInfoBlock::Size, '\0'));
    // Replaces four bytes by four, which keeps the block at its full size.
    result.bytes().replace(0, 4, "IAMI");
    for (int i = 0; i < 6; ++i)
        result.setByte(DeviceInfoBlock::macAddress.offset + i,
                       mac.bytes()[static_cast<std::size_t>(i)]);
    result.setAddress(DeviceInfoBlock::ipAddress, ipAddress.bytes());
    result.setByte(DeviceInfoBlock::deviceType.offset, deviceType);
    return result;
}

QString deviceSpec(const Mac &mac, const QString &ip, const QString &switches)
{
    QString spec = QStringLiteral("mac=%1,ip=%2").arg(macText(mac), ip);
    if (!switches.isEmpty())
        spec += QLatin1Char(',') + switches;
    return spec;
}

bool addPcAddress(const QString &dotted)
{
    // With "replace", an address that is already there is no failure, as it would be with "add".
    return NetLab::pcIp({QStringLiteral("addr"), QStringLiteral("replace"),
                         dotted + QStringLiteral("/24"), QStringLiteral("dev"),
                         NetLab::pcInterface()});
}

bool removePcAddress(const QString &dotted)
{
    return NetLab::pcIp({QStringLiteral("addr"), QStringLiteral("del"),
                         dotted + QStringLiteral("/24"), QStringLiteral("dev"),
                         NetLab::pcInterface()});
}

// The simulator logs a request just after answering it: give the line time to land.
void settleLog()
{
    QTest::qWait(40);
}

QStringList loggedSenders(const SimProcess &sim, const QString &tag)
{
    settleLog();
    QStringList result;
    for (const QJsonObject &line : sim.logLines(tag))
        result << line.value(QStringLiteral("from")).toString().section(QLatin1Char(':'), 0, 0);
    return result;
}

QStringList loggedDestinations(const SimProcess &sim, const QString &tag)
{
    settleLog();
    QStringList result;
    for (const QJsonObject &line : sim.logLines(tag))
        result << line.value(QStringLiteral("to")).toString();
    return result;
}

bool findDevice(const Mac &mac, DeviceEntry &entry)
{
    ToolSettingValues &settings = testContext().settings;
    const ToolSettingValues saved = settings;
    settings.ALL_HOST_SCAN = 1;
    settings.MaxSendCmdLoopCount = 3;
    testContext().ReleaseDeviceTable();
    SearchOperation search(QByteArray(), true, mac);
    const int result = search.exchange(testContext(), noObserver());
    // Restored before the result is judged, so the caller's settings survive a failed search too.
    settings = saved;
    if (result != RESULT_OK || search.foundCount() != 1)
        return false;
    // Copied before the table is released; entry stays untouched when the search fails.
    entry = testContext().DeviceTable[0];
    testContext().ReleaseDeviceTable();
    return true;
}

} // namespace ExchangeTest
