/*
 * Reads the operating system's real address and adapter tables and compares them with a veth
 * interface whose address is known. The tests need prepared network namespaces and are skipped
 * without them. Some change the interface through ip() and undo the change as their last step,
 * since the tests share one interface. The adapter's name is looked up once, before the first
 * change, and kept for the whole run.
 */
#include "NetLab.h"
#include "core/protocol/HostInterfaces.h"

#include <QTest>

// The system's tables in the test's "pc" namespace, whose veth-pc side is an
// Ethernet interface at 10.48.0.1.
class TestHostInterfacesLab : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips every test of the class, so none of them touches the
        // interfaces of an unprepared machine.
        if (qEnvironmentVariableIsEmpty("NQ48_NETNS_PC"))
            QSKIP("needs the pc/device namespaces of nq48-netns-run --lab");
        // Called for its effect on the cache: the name has to be found while the link is up,
        // before a test takes it down.
        vethName();
    }

    void vethIsAUsableEthernetAdapter()
    {
        AdapterList list;
        QVERIFY(GetAdapterList(system(), list) >= 2);
        // Found by its address: Windows names adapters itself ("ethernet_32769"), and the
        // Linux name is then the description.
        const auto veth = std::find_if(list.begin(), list.end(), [](const AdapterRecord &a) {
            return a.ipAddress == Ipv4Address(10, 48, 0, 1);
        });
        QVERIFY(veth != list.end());
#ifndef Q_OS_WIN
        QCOMPARE(veth->adapterName, QByteArray("veth-pc"));
#endif
        QCOMPARE(veth->type, AdapterRecord::TypeEthernet);
        QCOMPARE(veth->addressLength, 6u);
        QVERIFY(veth->isUsable());
        QCOMPARE(GetAdapterIpAddr(system(), vethName()).toUInt32(), 0x0A300001u);
        QCOMPARE(GetAdapterIpAddr(system(), vethName() + "x").toUInt32(), 0u);
#ifndef Q_OS_WIN
        QCOMPARE(GetAdapterIpAddr(system(), "VETH-PC").toUInt32(), 0u);
#endif
        // The blanks put around the name are trimmed, as for a name typed into the settings.
        QCOMPARE(chosenAdapterAddress(system(),
                                      QStringLiteral(" %1 ").arg(QString::fromUtf8(vethName())))
                     .toUInt32(),
                 0x0A300001u);
    }

    void onlyTheFirstAddressOfAnAdapterCounts()
    {
        QCOMPARE(ip({"addr", "add", "10.48.0.11/24", "dev", "veth-pc"}), 0);
        HostAddrTable table;
        GetHostAddrTable(system(), table);
        const auto usable = std::count_if(table.begin(), table.end(),
                                          [](const HostAddrRow &r) { return r.isUsable(); });
        QCOMPARE(usable, 2);
        QCOMPARE(GetAdapterIpAddr(system(), vethName()).toUInt32(), 0x0A300001u);
        QCOMPARE(ip({"addr", "del", "10.48.0.11/24", "dev", "veth-pc"}), 0);
    }

    void downInterfaceIsDisconnected()
    {
        QCOMPARE(ip({"link", "set", "veth-pc", "down"}), 0);
        HostAddrTable table;
        GetHostAddrTable(system(), table);
        const auto row = std::find_if(table.begin(), table.end(), [](const HostAddrRow &r) {
            return r.address.toUInt32() == 0x0A300001u;
        });
        // A link that is down keeps its row, marked by a flag. Code that needs a working address
        // must ask isUsable() and not rely on the row being absent.
        QVERIFY(row != table.end());
        QVERIFY(row->type & HostAddrRow::TypeDisconnected);
        QVERIFY(!row->isUsable());
        QCOMPARE(GetAdapterIpAddr(system(), vethName()).toUInt32(), 0u);
        QCOMPARE(chosenAdapterAddress(system(), QString::fromUtf8(vethName())).toUInt32(), 0u);
        QCOMPARE(ip({"link", "set", "veth-pc", "up"}), 0);
    }

private:
    static HostInterfaceSource &system()
    {
        return HostInterfaceSource::system();
    }

    // The adapter name of veth-pc as the system tables gave it while the link was up.
    static QByteArray vethName()
    {
        // The static is set by the first call and not refreshed. If no adapter has the address at
        // that moment, the Linux name serves for the rest of the run.
        static const QByteArray name = [] {
            AdapterList list;
            GetAdapterList(system(), list);
            for (const AdapterRecord &a : list) {
                if (a.ipAddress == Ipv4Address(10, 48, 0, 1))
                    return a.adapterName;
            }
            return QByteArray("veth-pc");
        }();
        return name;
    }

    // Turns the success flag of pcIp() into 0 for success and 1 for failure, like an exit code, so
    // callers compare with 0.
    static int ip(std::initializer_list<const char *> args)
    {
        QStringList list;
        for (const char *arg : args)
            list << QString::fromLatin1(arg);
        return NetLab::pcIp(list) ? 0 : 1;
    }
};

QTEST_GUILESS_MAIN(TestHostInterfacesLab)
#include "tst_hostinterfaces_lab.moc"
