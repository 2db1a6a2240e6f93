/*
 * Exercises parsing of the address sheet and the planning of changes to units held in memory, with
 * no device and no network. AddressSheet::parse turns text into rows or an error text, and a
 * FleetPlan built from device entries takes changes from a template, a sheet or single
 * assignments. Failures arrive in two ways: a problem with the input as a whole comes back as the
 * returned text, while a problem with one unit is left in that unit's error. The tests therefore
 * look at the return value first and then at the units.
 */
#include "DeviceFixture.h"

#include "core/protocol/AddressSheet.h"
#include "core/protocol/BackupFile.h"
#include "core/protocol/BlockFields.h"
#include "core/protocol/FleetPlan.h"

#include <QJsonArray>
#include <QTest>

namespace {

// Goes through the block's JSON form and QVariant, so numbers and strings can both be compared as
// text. A name the JSON lacks gives an empty string, so comparing two misspelt names would pass.
QString field(const DeviceInfoBlock &block, const QString &name)
{
    return BlockFields::toJson(block).value(name).toVariant().toString();
}

// Keeps the order in which the unit reports its changes, so the lists expected below pin that
// order as well as the names.
QStringList changedFields(const FleetPlan::Unit &unit)
{
    QStringList names;
    for (const QJsonValue &change : unit.changes())
        names << change.toObject().value(QStringLiteral("field")).toString();
    return names;
}

} // namespace

// The commissioning sheet and the plan of a change on many units, before anything is sent.
class TestFleetPlan : public QObject
{
    Q_OBJECT

private slots:
    void sheetRows()
    {
        QString error;
        // One sheet mixes the forms that must be accepted: a byte order mark before the header,
        // CRLF line ends, a # line, spaces around a cell, an empty line, a quoted cell and a MAC
        // with dashes.
        const auto sheet =
            AddressSheet::parse("\xEF\xBB\xBFMAC,IP,Mask,Gateway,Port\r\n"
                                "# the second floor\r\n"
                                "00:80:4C:00:00:01, 10.1.0.21 ,255.255.255.0,10.1.0.1,4001\r\n"
                                "\r\n"
                                "\"00-80-4C-00-00-02\",10.1.0.22,255.255.255.0,0.0.0.0,\r\n",
                                error);
        QVERIFY2(sheet, qPrintable(error));
        QCOMPARE(sheet->rows().size(), std::size_t(2));
        const AddressSheet::Row &first = sheet->rows()[0];
        QCOMPARE(first.line, 3);
        QCOMPARE(first.ipAddress.toString(), QStringLiteral("10.1.0.21"));
        QCOMPARE(first.localPort, std::optional<quint16>(4001));
        // The trailing comma makes a fifth cell that is empty, which means no port, not port 0 or
        // an error.
        QVERIFY(!sheet->rows()[1].localPort);
        // The sheet wrote this MAC with dashes and the lookup uses colons and lower case, so the
        // match is on the address and not on its spelling.
        QVERIFY(sheet->find(*MacAddress::parse(QStringLiteral("00:80:4c:00:00:02"))));
        QVERIFY(!sheet->find(*MacAddress::parse(QStringLiteral("00:80:4c:00:00:03"))));
    }

    void badSheets_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        const QByteArray a = "00:80:4C:00:00:01,10.1.0.21,255.255.255.0,10.1.0.1\n";
        QTest::newRow("no rows") << QByteArray("MAC,IP,Mask,Gateway\n# none\n")
                                 << QStringLiteral("the sheet has no rows");
        QTest::newRow("cells missing")
            << QByteArray("00:80:4C:00:00:01,10.1.0.21\n") << QStringLiteral("line 1: 2 cells");
        QTest::newRow("a bad MAC on a later row")
            << a + "00:80:4C:00:00,10.1.0.22,255.255.255.0,10.1.0.1\n"
            << QStringLiteral("line 2: '00:80:4C:00:00' is not a MAC address");
        QTest::newRow("the broadcast MAC")
            << QByteArray("FF:FF:FF:FF:FF:FF,10.1.0.21,255.255.255.0,10.1.0.1\n")
            << QStringLiteral("line 1: FF:FF:FF:FF:FF:FF names no unit");
        QTest::newRow("a bad address")
            << QByteArray("00:80:4C:00:00:01,10.1.0.300,255.255.255.0,10.1.0.1\n")
            << QStringLiteral("line 1: ipAddress '10.1.0.300'");
        QTest::newRow("a mask with holes")
            << QByteArray("00:80:4C:00:00:01,10.1.0.21,255.0.255.0,10.1.0.1\n")
            << QStringLiteral("line 1: subnetMask '255.0.255.0' is not a usable mask");
        QTest::newRow("the subnet's broadcast address")
            << QByteArray("00:80:4C:00:00:01,10.1.0.255,255.255.255.0,10.1.0.1\n")
            << QStringLiteral("line 1: ipAddress '10.1.0.255' cannot be a unit's address");
        // Under the same mask the unit is in 10.1.0.x and this gateway in 10.2.0.x, so the unit
        // could not reach it directly.
        QTest::newRow("a gateway elsewhere")
            << QByteArray("00:80:4C:00:00:01,10.1.0.21,255.255.255.0,10.2.0.1\n")
            << QStringLiteral("line 1: defaultGateway '10.2.0.1' is not another address");
        // 70000 is above 65535, the largest value a quint16 port can hold.
        QTest::newRow("a bad port")
            << QByteArray("00:80:4C:00:00:01,10.1.0.21,255.255.255.0,10.1.0.1,70000\n")
            << QStringLiteral("line 1: localPort '70000'");
        // The second spelling differs in case and separators, yet counts as the same MAC, and the
        // message shows it in the upper case form with colons.
        QTest::newRow("a MAC twice")
            << a + "00-80-4c-00-00-01,10.1.0.22,255.255.255.0,10.1.0.1\n"
            << QStringLiteral("line 2: 00:80:4C:00:00:01 is on line 1 already");
        QTest::newRow("an address twice")
            << a + "00:80:4C:00:00:02,10.1.0.21,255.255.255.0,10.1.0.1\n"
            << QStringLiteral("line 2: 10.1.0.21 is on line 1 already");
        QTest::newRow("a quote left open")
            << QByteArray("\"00:80:4C:00:00:01,10.1.0.21,255.255.255.0,10.1.0.1\n")
            << QStringLiteral("line 1: a quote is left open");
    }
    void badSheets()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QString got;
        QVERIFY(!AddressSheet::parse(text, got));
        // Only the start of the message is compared, so the data rows may leave out its tail; on
        // failure the full text is printed.
        QVERIFY2(got.startsWith(error), qPrintable(got));
    }

    // A template changes the settings of every unit and leaves each its own address.
    void templateKeepsIdentityAndAddress()
    {
        DeviceEntry model = DeviceFixture::entry(9);
        BlockFields::assign(model.block, QStringLiteral("localPort"), "4001", true);
        BlockFields::assign(model.block, QStringLiteral("baudRate"), "115200", true);
        const QJsonObject backup = BackupFile::content(model.block, false);

        FleetPlan plan({DeviceFixture::entry(1), DeviceFixture::entry(2)});
        // An empty text means the template was accepted.
        QCOMPARE(plan.applyTemplate(backup, false), QString());
        QVERIFY(!plan.hasErrors());
        for (const FleetPlan::Unit &unit : plan.units()) {
            // The template comes from entry 9, but just the two settings assigned above may show
            // up as changes; an address carried over would add a name here.
            QCOMPARE(changedFields(unit),
                     (QStringList{QStringLiteral("localPort"), QStringLiteral("baudRate")}));
            QCOMPARE(unit.after.mac(), unit.entry.macAddress);
            QCOMPARE(field(unit.after, QStringLiteral("ipAddress")),
                     field(unit.entry.block, QStringLiteral("ipAddress")));
        }
    }

    void badTemplates_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("another schema")
            << QStringLiteral("schema") << QJsonValue(QStringLiteral("nq48ctl/2"))
            << QStringLiteral("the template is not a backup");
        QTest::newRow("a field out of range") << QStringLiteral("localPort") << QJsonValue(0)
                                              << QStringLiteral("the template: localPort");
        QTest::newRow("an unknown field")
            << QStringLiteral("colour") << QJsonValue(QStringLiteral("red"))
            << QStringLiteral("the template: unknown field");
    }
    void badTemplates()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, error);
        // The backup is valid until one key is put in: insert replaces a key that is present and
        // adds one that is not, so the same code covers a wrong value and an unknown field.
        QJsonObject backup = BackupFile::content(DeviceFixture::entry(9).block, false);
        backup.insert(key, value);
        FleetPlan plan({DeviceFixture::entry(1)});
        const QString got = plan.applyTemplate(backup, false);
        QVERIFY2(got.startsWith(error), qPrintable(got));
        // A refused template must leave the unit as it was, with no part of it applied.
        QVERIFY(plan.units()[0].changesNothing());
    }

    // The sheet's addresses become fixed ones; a unit the sheet does not name is refused.
    void addressesFromTheSheet()
    {
        QString error;
        const auto sheet =
            AddressSheet::parse("00:80:4C:00:00:01,10.1.0.21,255.255.0.0,10.1.0.1,4001\n", error);
        QVERIFY(sheet);
        DeviceEntry dhcp = DeviceFixture::entry(1);
        // DHCP starts switched on so that turning it off appears among the changes; a fixed
        // address from the sheet would have no effect while DHCP was on.
        BlockFields::assign(dhcp.block, QStringLiteral("dhcpEnabled"), "1", true);
        FleetPlan plan({dhcp, DeviceFixture::entry(2)});
        plan.applyAddresses(*sheet);
        const FleetPlan::Unit &named = plan.units()[0];
        QVERIFY2(named.error.isEmpty(), qPrintable(named.error));
        QCOMPARE(changedFields(named),
                 (QStringList{QStringLiteral("ipAddress"), QStringLiteral("subnetMask"),
                              QStringLiteral("defaultGateway"), QStringLiteral("localPort"),
                              QStringLiteral("dhcpEnabled")}));
        QCOMPARE(field(named.after, QStringLiteral("ipAddress")), QStringLiteral("10.1.0.21"));
        QCOMPARE(plan.units()[1].error,
                 QStringLiteral("00:80:4C:00:00:02 is not in the address sheet"));
        // One refused unit is enough, although the first unit of the plan has no error.
        QVERIFY(plan.hasErrors());
    }

    // One address for two units, or for a unit and another that keeps it, is refused.
    void sharedAddresses()
    {
        FleetPlan plan({DeviceFixture::entry(1), DeviceFixture::entry(2)});
        // The same assignment goes to both units and is accepted, since each value is valid alone.
        // The clash is reported once checkAddresses compares the units with each other.
        QCOMPARE(plan.applyAssignments({{QStringLiteral("ipAddress"), "192.168.1.50"}}, false),
                 QString());
        plan.checkAddresses();
        QCOMPARE(plan.units()[0].error,
                 QStringLiteral("ipAddress 192.168.1.50 would be shared with 00:80:4C:00:00:02"));

        FleetPlan other({DeviceFixture::entry(1)});
        QCOMPARE(other.applyAssignments({{QStringLiteral("ipAddress"), "192.168.1.13"}}, false),
                 QString());
        other.checkAddresses({DeviceFixture::entry(1), DeviceFixture::entry(3)});
        QCOMPARE(other.units()[0].error,
                 QStringLiteral("ipAddress 192.168.1.13 would be shared with 00:80:4C:00:00:03"));
    }

    void refusedAssignments()
    {
        FleetPlan plan({DeviceFixture::entry(1)});
        QVERIFY(!plan.applyAssignments({{QStringLiteral("localPort"), "0"}}, false).isEmpty());
        QVERIFY(!plan.applyAssignments({{QStringLiteral("udpMode"), "1"}}, false).isEmpty());
        // Both assignments above returned an error text, and neither left a trace in the unit.
        QVERIFY(plan.units()[0].changesNothing());
        // A change that breaks a rule across fields: the unit is refused, not written.
        QCOMPARE(plan.applyAssignments({{QStringLiteral("subnetMask"), "0.0.0.0"}}, false),
                 QString());
        // The call itself returned an empty text, so a caller that checks only the return value
        // would miss this refusal; it has to read the unit's error too.
        QVERIFY(plan.units()[0].error.startsWith(QStringLiteral("not written: subnetMask")));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestFleetPlan)
#include "tst_fleetplan.moc"
