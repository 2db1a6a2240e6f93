/*
 * Runs the configuration write and the factory reset against a simulated unit and checks both the
 * returned result and what the simulator logged. A typical test starts m_sim with one unit whose
 * switches shape its answers, calls exchange() on an operation, then compares the logged SETS or
 * REST datagrams and, in some rows, the recorded pauses. The operations take their settings, abort
 * flag and PC address from the shared testContext(), which init() prepares before each run. init()
 * also installs m_timing through m_seams; cleanup() undoes the seams, a second PC address and the
 * simulator. realTiming() takes the recorder out again and measures elapsed time.
 */
#include "CoreSeams.h"
#include "ExchangeTestSupport.h"
#include "NetLab.h"
#include "SimProcess.h"
#include "TestSupport.h"

#include "TestContext.h"
#include "core/protocol/DeviceTable.h"
#include "core/protocol/FactoryResetOperation.h"
#include "core/protocol/ResultCodes.h"
#include "core/protocol/WriteConfigOperation.h"
#include "core/settings/ToolSettings.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTest>

using namespace ExchangeTest;

// The configuration write and the factory reset against the simulator.
namespace {

// Both go to useSettings() in init(), and the expected pause counts are worked out from Polls: a
// silent cycle has 6 - 1 = 5 pauses of Delay.
constexpr int Polls = 6;
constexpr int Delay = 16;

// OtherMac belongs to no simulated unit. It only appears in the switches that make the unit answer
// under a foreign MAC.
const Mac UnitMac = mac("00:80:6D:00:00:01");
const Mac OtherMac = mac("00:80:6D:00:00:99");
// Has to be the same address as NetLab::deviceAddress(): the entries are built from that one,
// while the simulator's log is compared with this text.
const QString UnitAddress = QStringLiteral("10.48.0.2");
const QString Broadcast = QStringLiteral("255.255.255.255");
const QString PcAddress = QStringLiteral("10.48.0.1");
const QString SecondPcAddress = QStringLiteral("10.48.0.201");

// Builds the expected destinations of count unanswered requests to one address; a count of 0 gives
// an empty list.
QStringList repeated(const QString &text, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

// Compares the fields one by one, so that a failed exchange can be shown to have left its entry
// alone. A field added to DeviceEntry must be added here too, or a change to it passes unnoticed.
bool sameEntry(const DeviceEntry &a, const DeviceEntry &b)
{
    return a.ipAddress == b.ipAddress && a.macAddress == b.macAddress &&
           a.hostIpAddress == b.hostIpAddress && a.firmwareMajor == b.firmwareMajor &&
           a.firmwareMinor == b.firmwareMinor && a.state == b.state && a.block == b.block &&
           a.answerSenderAddress == b.answerSenderAddress;
}

// The unit's entry as a search would leave it, made without asking the unit.
DeviceEntry unitEntry()
{
    // The firmware numbers keep their defaults, which is enough here because they are only
    // compared with a copy of the same entry.
    DeviceEntry entry;
    entry.block = block(UnitMac, NetLab::deviceAddress());
    entry.ipAddress = NetLab::deviceAddress();
    entry.macAddress = UnitMac;
    entry.hostIpAddress = NetLab::pcAddress();
    entry.answerSenderAddress = NetLab::deviceAddress();
    entry.state = DeviceEntry::StateAnswered;
    return entry;
}

} // namespace

// Qt Test runs each private slot as a test, with init() before and cleanup() after every data row.
// A slot ending in _data only fills the table for the slot it is named after.
class TestCommandsLab : public QObject
{
    Q_OBJECT

private slots:
    // A skip in initTestCase() skips all the tests of the class, so none of them has to check for
    // the lab itself.
    void initTestCase()
    {
        if (!NetLab::available())
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
    }
    // Starts every row from 3 cycles, a running state and the lab's PC address. Clearing onSleep
    // matters after writeConfigStopped(), whose hook would otherwise abort the next exchange at
    // its first pause.
    void init()
    {
        useSettings(3, Polls, Delay);
        m_seams.setTiming(&m_timing);
        m_timing.clear();
        m_timing.onSleep = nullptr;
        testContext().AbortFlag = 0;
        testContext().SelectedHostIp = NetLab::pcAddress();
    }
    // Also runs after a failed or skipped test, so it must cope with a half-finished setup. The
    // second PC address is removed only if the flag says it was added.
    void cleanup()
    {
        m_seams.reset();
        if (m_secondPcAddress)
            removePcAddress(SecondPcAddress);
        m_secondPcAddress = false;
        m_sim.stop();
    }

    // Unicast to the unit's own address first, broadcast once i > N / 2.
    void writeConfig_data()
    {
        QTest::addColumn<QString>("switches");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<int>("useBroadcast");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("sentTo");
        QTest::addColumn<int>("pausesPerCycle"); // -1: not looked at
        const QString unit = UnitAddress;
        QTest::newRow("answer in the first cycle")
            << QString() << 3 << 0 << int(RESULT_OK) << QStringList{unit} << -1;
        // N / 2 is 2, so requests 0, 1 and 2 go to the unit and request 3 is the first broadcast,
        // which this unit answers.
        QTest::newRow("broadcast only, 4 cycles")
            << QStringLiteral("bconly") << 4 << 0 << int(RESULT_OK)
            << repeated(unit, 3) + QStringList{Broadcast} << -1;
        // 5 / 2 is cut to 2, so the broadcast is again the fourth request. Its answer ends the
        // exchange and the fifth is never sent.
        QTest::newRow("broadcast only, 5 cycles")
            << QStringLiteral("bconly") << 5 << 0 << int(RESULT_OK)
            << repeated(unit, 3) + QStringList{Broadcast} << -1;
        // N / 2 is 1 and i only reaches 1, so no broadcast goes out and a unit that hears nothing
        // else stays silent.
        QTest::newRow("broadcast only, 2 cycles")
            << QStringLiteral("bconly") << 2 << 0 << int(RESULT_NO_REPLY) << repeated(unit, 2)
            << Polls - 1;
        // With USE_BC_CFG set the very first request is a broadcast, and the unicast half is left
        // out.
        QTest::newRow("broadcast only, USE_BC_CFG")
            << QStringLiteral("bconly") << 4 << 1 << int(RESULT_OK) << QStringList{Broadcast} << -1;
        QTest::newRow("answer to the second request")
            << QStringLiteral("cycle=2") << 3 << 0 << int(RESULT_OK) << repeated(unit, 2) << -1;
        // With 3 cycles the limit is 3 / 2 = 1, so only the last request, i = 2, is a broadcast.
        // The pauses come to 3 * 5 = 15.
        QTest::newRow("silent") << QStringLiteral("silent") << 3 << 0 << int(RESULT_NO_REPLY)
                                << QStringList{unit, unit, Broadcast} << Polls - 1;
        // An answer of another unit uses up a poll; one a byte short does too, and the
        // next poll follows at once; datagrams without the tag use up none.
        QTest::newRow("SETI of another MAC")
            << QStringLiteral("seti-mac=%1").arg(macText(OtherMac)) << 2 << 0
            << int(RESULT_NO_REPLY) << repeated(unit, 2) << Polls - 1;
        // One pause fewer than in a silent cycle: 4 in each, 8 over both.
        QTest::newRow("186 bytes") << QStringLiteral("short") << 2 << 0 << int(RESULT_NO_REPLY)
                                   << repeated(unit, 2) << Polls - 2;
        // The junk lengthens a cycle without using up its polls: 7 pauses instead of 5, so 14 over
        // both cycles.
        QTest::newRow("untagged junk before another MAC")
            << QStringLiteral("junk,seti-mac=%1").arg(macText(OtherMac)) << 2 << 0
            << int(RESULT_NO_REPLY) << repeated(unit, 2) << Polls + 1;
        // Neither the untagged nor the oversize datagram may hide the real answer behind them, so
        // one request is enough.
        QTest::newRow("junk and an oversize datagram before the answer")
            << QStringLiteral("junk,oversize") << 2 << 0 << int(RESULT_OK) << QStringList{unit}
            << -1;
    }
    void writeConfig()
    {
        QFETCH(QString, switches);
        QFETCH(int, cycles);
        QFETCH(int, useBroadcast);
        QFETCH(int, result);
        QFETCH(QStringList, sentTo);
        QFETCH(int, pausesPerCycle);
        QVERIFY2(m_sim.start({deviceSpec(UnitMac, UnitAddress, switches)}),
                 qPrintable(m_sim.errorText()));
        const DeviceEntry before = unitEntry();
        // Drops whatever was recorded before this point, so that the count below covers the write
        // alone.
        m_timing.clear();
        testContext().settings.MaxSendCmdLoopCount = cycles;
        testContext().settings.USE_BC_CFG = useBroadcast;

        WriteConfigOperation write(before);
        QCOMPARE(write.exchange(testContext(), noObserver()), result);
        const DeviceEntry &entry = write.unit();
        // Compares order as well as number, so a missing, extra or early broadcast fails here.
        QCOMPARE(loggedDestinations(m_sim, QStringLiteral("SETS")), sentTo);
        // A request is the entry's block with its first 4 bytes replaced by the tag: 4 + 183 = 187
        // bytes. It has to be the same in every cycle, unicast or broadcast.
        for (const QJsonObject &line : m_sim.logLines(QStringLiteral("SETS")))
            QCOMPARE(SimProcess::bytesOf(line), "SETS" + before.block.bytes().mid(4, 183));
        // Counts only pauses of exactly Delay; the other waits of a cycle are left out.
        if (pausesPerCycle >= 0)
            QCOMPARE(m_timing.count(Delay), cycles * pausesPerCycle);
        // The checks after this block hold for an answered write only; without an answer the
        // operation's entry must be unchanged.
        if (result != RESULT_OK) {
            QVERIFY(sameEntry(entry, before));
            return;
        }
        QCOMPARE(entry.state, DeviceEntry::StateAnswered);
        QCOMPARE(entry.macAddress, UnitMac);
        // The tag shows that the block came from the answer, since the request carried SETS.
        QVERIFY(entry.block.bytes().startsWith("SETI"));
        QCOMPARE(entry.hostIpAddress, before.hostIpAddress);
    }

    // The answer replaces the entry's block; a new address is where later writes go.
    void writeConfigTakesTheAnswer()
    {
        // The address is added on the device side before the simulator starts, so that the unit
        // can be reached there once the write has moved it.
        const QString newAddress = QStringLiteral("10.48.0.77");
        QVERIFY(SimProcess::addDeviceAddress(newAddress));
        QVERIFY(m_sim.start({deviceSpec(UnitMac, UnitAddress, QStringLiteral("extra=9"))}));
        DeviceEntry entry;
        // Here the entry comes from a real search, because the test needs the stored block with
        // its extra bytes: 187 + 9 = 196.
        QVERIFY(findDevice(UnitMac, entry));
        QCOMPARE(int(entry.blockLength()), 196);
        const Ipv4Address sender = entry.answerSenderAddress;
        // Only the block gets the new address. entry.ipAddress still holds the old one, which is
        // where this first write has to go.
        entry.block.setAddress(DeviceInfoBlock::ipAddress, {10, 48, 0, 77});
        entry.block.writeText(DeviceInfoBlock::domainName, "nq48.example");

        WriteConfigOperation write(entry);
        QCOMPARE(write.exchange(testContext(), noObserver()), int(RESULT_OK));
        entry = write.unit();
        // Only the 187 bytes of the block go out, whatever the stored copy holds after them.
        QVERIFY(m_sim.waitForLog(QStringLiteral("SETS"), 1));
        const QList<QJsonObject> sets = m_sim.logLines(QStringLiteral("SETS"));
        QCOMPARE(sets.size(), 1);
        QCOMPARE(SimProcess::bytesOf(sets.first()).size(), 187);
        // The entry's address now follows the answer, while the PC address and the sender noted by
        // the search, checked below, stay as they were.
        QCOMPARE(entry.ipAddress, NetLab::toAddress(newAddress));
        QCOMPARE(entry.block.readText(DeviceInfoBlock::domainName), QStringLiteral("nq48.example"));
        QCOMPARE(int(entry.blockLength()), 196);
        QCOMPARE(entry.hostIpAddress, NetLab::pcAddress());
        QCOMPARE(entry.answerSenderAddress, sender);

        // Built from the entry the first write returned, so its request must go to the new
        // address.
        WriteConfigOperation again(entry);
        QCOMPARE(again.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(loggedDestinations(m_sim, QStringLiteral("SETS")),
                 (QStringList{UnitAddress, newAddress}));
    }

    // The hook raises the abort flag during the first pause. The exchange has to notice it before
    // the next cycle, so just one request is logged, and the entry stays as it was.
    void writeConfigStopped()
    {
        QVERIFY(m_sim.start({deviceSpec(UnitMac, UnitAddress, QStringLiteral("silent"))}));
        const DeviceEntry before = unitEntry();
        m_timing.onSleep = [](int) { testContext().AbortFlag = 1; };
        WriteConfigOperation write(before);
        QCOMPARE(write.exchange(testContext(), noObserver()), int(RESULT_ABORTED));
        QVERIFY(sameEntry(write.unit(), before));
        QCOMPARE(loggedDestinations(m_sim, QStringLiteral("SETS")), QStringList{UnitAddress});
    }

    void factoryReset_data()
    {
        QTest::addColumn<QString>("switches");
        QTest::addColumn<int>("broadcast");
        QTest::addColumn<int>("useBroadcast");
        QTest::addColumn<bool>("withEntry");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("sentTo");
        QTest::addColumn<int>("pausesPerCycle"); // -1: not looked at
        const QString unit = UnitAddress;
        QTest::newRow("to the selected unit")
            << QString() << 0 << 0 << true << int(RESULT_OK) << QStringList{unit} << -1;
        QTest::newRow("broadcast asked")
            << QString() << 1 << 0 << true << int(RESULT_OK) << QStringList{Broadcast} << -1;
        QTest::newRow("USE_BC_CFG")
            << QString() << 0 << 1 << true << int(RESULT_OK) << QStringList{Broadcast} << -1;
        // Without an entry there is no unit address to send to, so the reset is broadcast although
        // nothing asked for that.
        QTest::newRow("no entry") << QString() << 0 << 0 << false << int(RESULT_OK)
                                  << QStringList{Broadcast} << -1;
        QTest::newRow("any device type") << QStringLiteral("type=7") << 0 << 0 << true
                                         << int(RESULT_OK) << QStringList{unit} << -1;
        QTest::newRow("junk before the answer")
            << QStringLiteral("junk,oversize,extra=3") << 0 << 0 << true << int(RESULT_OK)
            << QStringList{unit} << -1;
        QTest::newRow("REOK of another MAC")
            << QStringLiteral("reok-mac=%1").arg(macText(OtherMac)) << 0 << 0 << true
            << int(RESULT_NO_REPLY) << repeated(unit, 2) << Polls - 1;
        // The answer is one byte short of the 10 a REOK with its MAC takes, and like the short
        // SETI it leaves 4 pauses per cycle.
        QTest::newRow("9-byte REOK") << QStringLiteral("short") << 0 << 0 << true
                                     << int(RESULT_NO_REPLY) << repeated(unit, 2) << Polls - 2;
        QTest::newRow("untagged junk before another MAC")
            << QStringLiteral("junk,reok-mac=%1").arg(macText(OtherMac)) << 0 << 0 << true
            << int(RESULT_NO_REPLY) << repeated(unit, 2) << Polls + 1;
    }
    void factoryReset()
    {
        QFETCH(QString, switches);
        QFETCH(int, broadcast);
        QFETCH(int, useBroadcast);
        QFETCH(bool, withEntry);
        QFETCH(int, result);
        QFETCH(QStringList, sentTo);
        QFETCH(int, pausesPerCycle);
        QVERIFY2(m_sim.start({deviceSpec(UnitMac, UnitAddress, switches)}),
                 qPrintable(m_sim.errorText()));
        testContext().settings.MaxSendCmdLoopCount = 2;
        // Keeps the reset to the one PC address that init() selected, so the pauses below belong
        // to 2 cycles and not to 2 per interface.
        testContext().settings.ALL_HOST_SCAN = 0;
        testContext().settings.USE_BC_CFG = useBroadcast;
        // The address is all that is filled in; the MAC is handed over separately and is what the
        // request carries.
        DeviceEntry entry;
        entry.ipAddress = NetLab::deviceAddress();
        FactoryResetOperation reset(UnitMac, withEntry ? &entry : nullptr, broadcast != 0);

        QCOMPARE(reset.exchange(testContext(), noObserver()), result);
        QCOMPARE(loggedDestinations(m_sim, QStringLiteral("REST")), sentTo);
        // The request is 10 bytes: the tag REST, then the 6 bytes of UnitMac.
        for (const QJsonObject &line : m_sim.logLines(QStringLiteral("REST")))
            QCOMPARE(SimProcess::bytesOf(line), QByteArray::fromHex("5245535400806d000001"));
        if (pausesPerCycle >= 0)
            QCOMPARE(m_timing.count(Delay), 2 * pausesPerCycle);
    }

    // With every address searched, a unit heard only on the second is reset there.
    void factoryResetOnSecondPcAddress()
    {
        if (TestSupport::underWine())
            QSKIP(TestSupport::WineBindsTheAdapter);
        // The flag is stored before it is checked, so cleanup() knows whether there is an address
        // to remove.
        m_secondPcAddress = addPcAddress(SecondPcAddress);
        QVERIFY(m_secondPcAddress);
        // The seams get a pointer to this table, so it has to stay alive until the exchange is
        // over.
        FixtureInterfaces interfaces;
        interfaces.rows = {FixtureInterfaces::row(Ipv4Address(127, 0, 0, 1)),
                           FixtureInterfaces::row(NetLab::pcAddress()),
                           FixtureInterfaces::row(NetLab::toAddress(SecondPcAddress))};
        m_seams.setHostInterfaces(&interfaces);
        // The unit answers the third request. Two cycles on the first PC address use up two, and
        // the third comes from the second address, where the answer ends the reset.
        QVERIFY(m_sim.start({deviceSpec(UnitMac, UnitAddress, QStringLiteral("cycle=3"))}));
        testContext().settings.MaxSendCmdLoopCount = 2;
        FactoryResetOperation reset(UnitMac, &testContext().DeviceTable[0], true);
        QCOMPARE(reset.exchange(testContext(), noObserver()), int(RESULT_OK));
        QCOMPARE(loggedSenders(m_sim, QStringLiteral("REST")),
                 (QStringList{PcAddress, PcAddress, SecondPcAddress}));
    }

    void factoryResetOnVanishedAddress()
    {
        if (TestSupport::underWine())
            QSKIP(TestSupport::WineBindsTheAdapter);
        QVERIFY(m_sim.start({deviceSpec(UnitMac, UnitAddress)}));
        testContext().settings.ALL_HOST_SCAN = 0;
        // No interface has this address, so the socket cannot be bound and the reset ends before
        // it sends anything.
        testContext().SelectedHostIp = NetLab::toAddress(QStringLiteral("10.48.0.99"));
        FactoryResetOperation reset(UnitMac, &testContext().DeviceTable[0], true);
        QCOMPARE(reset.exchange(testContext(), noObserver()), int(RESULT_ERR_BIND));
        // Gives a stray request time to reach the log; checked at once, an empty log would prove
        // little.
        QTest::qWait(100);
        QVERIFY(m_sim.logLines(QStringLiteral("REST")).isEmpty());
    }

    // The real pauses: two silent cycles of polls.
    void realTiming_data()
    {
        QTest::addColumn<bool>("write");
        QTest::newRow("configuration write") << true;
        QTest::newRow("factory reset") << false;
    }
    void realTiming()
    {
        QFETCH(bool, write);
        m_seams.setTiming(nullptr);
        QVERIFY(m_sim.start({deviceSpec(UnitMac, UnitAddress, QStringLiteral("silent"))}));
        testContext().settings.MaxSendCmdLoopCount = 2;
        testContext().settings.ALL_HOST_SCAN = 0;
        const DeviceEntry entry = unitEntry();
        WriteConfigOperation writeOperation(entry);
        FactoryResetOperation resetOperation(UnitMac, &entry, false);
        // The two operations have different types, so one is cast to the base class to give the
        // conditional expression a common type.
        DeviceOperation &operation =
            write ? static_cast<DeviceOperation &>(writeOperation) : resetOperation;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(operation.exchange(testContext(), noObserver()), int(RESULT_NO_REPLY));
        const qint64 elapsed = timer.elapsed();
        // Each silent cycle takes 5 * 16 + 100 = 180 ms, so two take 360 ms. Less means a pause
        // was left out; the 400 ms on top allow for a busy machine.
        const int planned = 2 * ((Polls - 1) * Delay + 100);
        QVERIFY2(elapsed >= planned && elapsed < planned + 400,
                 qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

private:
    SimProcess m_sim;
    RecordingTiming m_timing;
    bool m_secondPcAddress = false;
    // Declared last and so destroyed first, before the m_timing it was given a pointer to.
    CoreSeams m_seams;
};

QTEST_GUILESS_MAIN(TestCommandsLab)
#include "tst_commands_lab.moc"
