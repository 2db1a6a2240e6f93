/*
 * Checks the text side of a device block without a network or a child process: which values
 * BlockFields::assign() takes for a named field, which blocks DeviceFieldRules refuses, what
 * toJson() shows, and which spellings MacAddress::parse() reads. Where a slot has a _data()
 * partner, Qt Test runs it once for each row the partner adds. Tests that need a block build a
 * fresh one from sampleBlock() or soundBlock(), so no row depends on an earlier one.
 */
#include "TestSupport.h"

#include "core/net/MacAddress.h"
#include "core/protocol/BlockFields.h"

#include <QTest>

namespace {
using B = DeviceInfoBlock;

// A block of zeros except for the tag at offset 0 and the MAC at offset 4. Both replacements have
// the length of what they replace, so the size stays B::Size. The zero port and mask it leaves are
// values that blockRefusals() expects to be refused.
DeviceInfoBlock sampleBlock()
{
    QByteArray bytes(B::Size, '\0');
    bytes.replace(0, 4, "IAMI");
    bytes.replace(4, 6, QByteArray::fromHex("0011223344AB"));
    return DeviceInfoBlock(bytes);
}
// A block that every page stores as it is.
DeviceInfoBlock soundBlock()
{
    // Fills in what sampleBlock() leaves at zero, so that firstRefusal() finds nothing.
    // blockRefusals() then spoils one field at a time and knows which refusal has to come.
    DeviceInfoBlock block = sampleBlock();
    block.setNumber(B::localPort, 4001);
    block.setNumber(B::serverPort, 4002);
    block.setAddress(B::ipAddress, {10, 48, 0, 2});
    block.setAddress(B::subnetMask, {255, 255, 255, 0});
    block.writeText(B::searchPassword, "pass");
    return block;
}
} // namespace

// nq48ctl's field names: what show prints and what set accepts.
class TestBlockFields : public QObject
{
    Q_OBJECT

private slots:
    void assign_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("extended");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("stored"); // empty: refused

        // Takes the field itself rather than an offset, so the rows follow the layout in
        // DeviceInfoBlock. The offset tells assign() where the stored bytes must appear, which is
        // needed where the name differs from the field, as with baudRate and baudRateCode.
        const auto row = [](const char *tag, const char *name, const QByteArray &value,
                            B::Field field, const QByteArray &stored, bool extended = false) {
            QTest::newRow(tag) << QString::fromLatin1(name) << value << extended << field.offset
                               << stored;
        };
        // Numbers are stored in two bytes, high byte first: 1 becomes 00 01 and 65535 becomes FF
        // FF. Port 0 would fit as well but is refused.
        row("port lowest", "localPort", "1", B::localPort, QByteArray::fromHex("0001"));
        row("port highest", "localPort", "65535", B::localPort, QByteArray::fromHex("FFFF"));
        row("port 0", "localPort", "0", B::localPort, {});
        row("port 65536", "serverPort", "65536", B::serverPort, {});
        // The prefix decides the base, as in C: 0x1F41 is 8001, and 010 below is 8, not 10.
        row("hexadecimal", "serverPort", "0x1F41", B::serverPort, QByteArray::fromHex("1F41"));
        row("leading zero is octal", "packetTime", "010", B::packetTime,
            QByteArray::fromHex("0008"));
        row("blanks around", "packetTime", " 7 ", B::packetTime, QByteArray::fromHex("0007"));
        row("trailing text", "packetTime", "7s", B::packetTime, {});
        row("negative", "disconnectTime", "-1", B::disconnectTime, {});
        // The field is two bytes wide, yet its limit is 255: 256 would fit as 01 00 and is still
        // refused.
        row("packet size 255", "packetSize", "255", B::packetSize, QByteArray::fromHex("00FF"));
        row("packet size 256", "packetSize", "256", B::packetSize, {});
        row("packet character", "packetCharacter", "0x0d", B::packetCharacter, "\r");
        // The block holds a code, not the rate: 1200 is stored as A0, and a rate without a code,
        // such as 300, cannot be written.
        row("baud", "baudRate", "1200", B::baudRateCode, QByteArray::fromHex("A0"));
        row("baud not in table", "baudRate", "300", B::baudRateCode, {});
        // Either the name or its code is taken, and the capital letter in the name does no harm.
        row("parity by name", "parity", "Odd", B::parity, QByteArray::fromHex("01"));
        row("parity by code", "parity", "2", B::parity, QByteArray::fromHex("02"));
        row("parity code out of range", "parity", "3", B::parity, {});
        row("data bits", "dataBits", "7", B::dataBits, QByteArray::fromHex("07"));
        row("data bits 6", "dataBits", "6", B::dataBits, {});
        row("flow control", "flowControl", "dsr-dtr", B::flowControl, QByteArray::fromHex("03"));
        row("mode", "operationMode", "client", B::operationMode, QByteArray::fromHex("00"));
        row("address", "ipAddress", "192.168.1.20", B::ipAddress, QByteArray::fromHex("C0A80114"));
        row("short address", "ipAddress", "192.168.1", B::ipAddress, {});
        row("address part too big", "defaultGateway", "1.2.3.256", B::defaultGateway, {});
        row("flag", "dhcpEnabled", "1", B::dhcpEnabled, QByteArray::fromHex("01"));
        row("flag 2", "dhcpEnabled", "2", B::dhcpEnabled, {});
        // The expected value covers all 8 bytes, so the row checks the filling too: "ab" is
        // followed by 6 blanks.
        row("password padded", "searchPassword", "ab", B::searchPassword, "ab      ");
        // The option page refuses a leading blank; nq48ctl refuses it alike.
        row("password leading blank", "searchPassword", " a b", B::searchPassword, {});
        row("connect password leading blank", "connectPassword", " ab", B::connectPassword, {},
            true);
        row("password inner blank", "searchPassword", "a b", B::searchPassword, "a b     ");
        row("password trailing blanks dropped", "searchPassword", "ab  ", B::searchPassword,
            "ab      ");
        // Blanks only are taken as no password and stored as 8 blanks, although the text begins
        // with a blank; the rule on leading blanks is for passwords with other characters in them.
        row("password of blanks only is none", "searchPassword", "   ", B::searchPassword,
            "        ");
        row("password 9 characters", "searchPassword", "123456789", B::searchPassword, {});
        row("password control character", "searchPassword", "a\tb", B::searchPassword, {});
        // The outer blanks go first, then the 10 characters that remain are filled up to 32 with
        // 22 blanks.
        row("domain name", "domainName", " nq.example ", B::domainName,
            QByteArray("nq.example").leftJustified(32, ' '), true);
        row("domain name needs extended", "domainName", "x", B::domainName, {});
        // Six hex digits in either case make three bytes. This row and the two refused ones after
        // it pass extended as true, so those refusals come from the text and not from the switch.
        row("trigger code", "triggerCode", "1a2B3c", B::triggerCode, QByteArray::fromHex("1A2B3C"),
            true);
        row("trigger code short", "triggerCode", "1A2B3", B::triggerCode, {}, true);
        row("trigger code not hex", "triggerCode", "1A2B3G", B::triggerCode, {}, true);
        // The block has a MAC field, but assign() does not take its name: a unit's identity cannot
        // be set. Extended is on, so the switch is not the reason.
        row("unknown", "macAddress", "00:11:22:33:44:55", B::macAddress, {}, true);
    }

    void assign()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, value);
        QFETCH(bool, extended);
        QFETCH(int, offset);
        QFETCH(QByteArray, stored);
        DeviceInfoBlock block = sampleBlock();
        const DeviceInfoBlock before = block;
        const QString error = BlockFields::assign(block, name, value, extended);
        // An empty expectation means refusal: there must be a message of one line, since nq48ctl's
        // tests count the lines on stderr, and the block must be as it was before.
        if (stored.isEmpty()) {
            QVERIFY(!error.isEmpty());
            QVERIFY(!error.contains(QLatin1Char('\n')));
            QCOMPARE(block, before);
            return;
        }
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(block.bytes().mid(offset, stored.size()), stored);
        // Nothing else changed.
        QByteArray rest = block.bytes();
        // With the old bytes put back over the edited field the whole block has to equal the old
        // one; a byte written outside the field would show up here.
        rest.replace(offset, stored.size(), before.bytes().mid(offset, stored.size()));
        QCOMPARE(rest, before.bytes());
    }

    // Blocks as the settings pages check them before writing: nq48ctl writes none
    // that they would refuse.
    void blockRefusals_data()
    {
        QTest::addColumn<QByteArray>("patch"); // offset byte, then the bytes there
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<int>("refusal");
        using F = DeviceFieldRules::Refusal;
        // Packs the offset into the first byte of the patch, which works while offsets are below
        // 256. blockRefusals() reads it back as quint8, so an offset above 127 does not turn
        // negative.
        const auto at = [](B::Field field, const QByteArray &bytes) -> QByteArray {
            return char(field.offset) + bytes;
        };
        QTest::newRow("sound") << QByteArray() << false << int(F::None);
        QTest::newRow("local port 0")
            << at(B::localPort, QByteArray(2, '\0')) << false << int(F::LocalPort);
        QTest::newRow("address beginning with 0")
            << at(B::ipAddress, QByteArray::fromHex("00010203")) << false << int(F::LocalIp);
        // The same bytes that are refused above pass here, because with DHCP on the block's own
        // address is not checked.
        QTest::newRow("address beginning with 0 under DHCP")
            << at(B::ipAddress, QByteArray::fromHex("00010203")) << true << int(F::None);
        QTest::newRow("mask 0") << at(B::subnetMask, QByteArray(4, '\0')) << false
                                << int(F::SubnetMask);
        QTest::newRow("packet size 256")
            << at(B::packetSize, QByteArray::fromHex("0100")) << false << int(F::PacketSize);
        // The blank on each side makes the text exactly 8 bytes, so it replaces the whole password
        // field and nothing of "pass" is left behind.
        QTest::newRow("search password with a leading blank")
            << at(B::searchPassword, " secret ") << false << int(F::SearchPassword);
        QTest::newRow("search password of blanks")
            << at(B::searchPassword, "        ") << false << int(F::None);
    }
    void blockRefusals()
    {
        QFETCH(QByteArray, patch);
        QFETCH(bool, dhcp);
        QFETCH(int, refusal);
        DeviceInfoBlock block = soundBlock();
        block.setFlag(B::dhcpEnabled, dhcp);
        // The first byte is the offset and the rest replaces as many bytes there, so the block
        // keeps its size. For packet size 256 the patch has 3 bytes and 2 are replaced. An empty
        // patch leaves the block sound.
        if (!patch.isEmpty())
            block.bytes().replace(quint8(patch[0]), patch.size() - 1, patch.mid(1));
        QCOMPARE(int(DeviceFieldRules::firstRefusal(block, true)), refusal);
        if (refusal != int(DeviceFieldRules::Refusal::None))
            QVERIFY(!BlockFields::refusalText(DeviceFieldRules::Refusal(refusal)).isEmpty());
    }

    void refusedPasswordIsNotEchoed()
    {
        DeviceInfoBlock block = sampleBlock();
        // Ten characters are too many for the field, so this is refused. The check leaves out the
        // final digit, so a message quoting only the first nine characters would fail as well.
        const QString error =
            BlockFields::assign(block, QStringLiteral("searchPassword"), "topsecret1", false);
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains(QStringLiteral("topsecret")));
        QVERIFY(BlockFields::isSecret(QStringLiteral("connectPassword")));
        QVERIFY(!BlockFields::isSecret(QStringLiteral("domainName")));
    }

    void jsonShowsFieldsButNoPasswords()
    {
        DeviceInfoBlock block = sampleBlock();
        block.setByte(B::firmwareMajor.offset, 1);
        block.setByte(B::firmwareMinor.offset, 5);
        block.setByte(B::baudRateCode.offset, 0x00); // not in the table
        block.setByte(B::parity.offset, 7);          // neither
        block.writeText(B::searchPassword, "hidden");
        // The length is passed because the zero byte would otherwise end the text after "a". In
        // the JSON the zero byte between the letters becomes a blank, and the control bytes after
        // "b" are dropped, which gives "a b".
        block.bytes().replace(B::domainName.offset, 4, QByteArray("a\0b\x01", 4));
        const QByteArray bytesBefore = block.bytes();

        const QJsonObject json = BlockFields::toJson(block);
        QCOMPARE(json.value(QStringLiteral("macAddress")).toString(),
                 QStringLiteral("00:11:22:33:44:AB"));
        QCOMPARE(json.value(QStringLiteral("firmware")).toString(), QStringLiteral("1.5"));
        // A code without a rate gives null, with the raw code beside it, and a parity without a
        // name is shown as its number. Odd contents of a unit thus stay visible instead of failing
        // the command.
        QVERIFY(json.value(QStringLiteral("baudRate")).isNull());
        QCOMPARE(json.value(QStringLiteral("baudRateCode")).toInt(), 0);
        QCOMPARE(json.value(QStringLiteral("parity")).toInt(), 7);
        QCOMPARE(json.value(QStringLiteral("domainName")).toString(), QStringLiteral("a b"));
        // Only whether a password is set is shown. The connect password, still all zero bytes
        // here, counts as not set.
        QCOMPARE(json.value(QStringLiteral("searchPasswordSet")).toBool(), true);
        QCOMPARE(json.value(QStringLiteral("connectPasswordSet")).toBool(), false);
        // Looks through the values under every key, so a password shown under an unexpected name
        // is found too.
        for (auto it = json.begin(); it != json.end(); ++it)
            QVERIFY(!it.value().toVariant().toString().contains(QStringLiteral("hidden")));
        // Showing does not touch the block.
        QCOMPARE(block.bytes(), bytesBefore);
    }

    // The forms --mac and a backup's macAddress take.
    void macText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("parsed"); // empty: refused
        // Whatever form was read, toString() gives upper case with colons.
        QTest::newRow("colons") << QStringLiteral("00:11:22:aa:BB:ff")
                                << QStringLiteral("00:11:22:AA:BB:FF");
        QTest::newRow("dashes") << QStringLiteral("00-11-22-33-44-55")
                                << QStringLiteral("00:11:22:33:44:55");
        QTest::newRow("bare") << QStringLiteral(" 001122334455 ")
                              << QStringLiteral("00:11:22:33:44:55");
        // One kind of separator has to be used throughout; colons and dashes pass only when not
        // mixed.
        QTest::newRow("mixed separators") << QStringLiteral("00:11-22:33:44:55") << QString();
        QTest::newRow("too short") << QStringLiteral("00:11:22:33:44") << QString();
        QTest::newRow("not hex") << QStringLiteral("00:11:22:33:44:5G") << QString();
        // A general number parser would read +0 as 0; here both places must hold hex digits.
        QTest::newRow("sign") << QStringLiteral("+0:11:22:33:44:55") << QString();
    }

    void macText()
    {
        QFETCH(QString, text);
        QFETCH(QString, parsed);
        const auto mac = MacAddress::parse(text);
        // Works both ways: a refused text must give no value, and an accepted one must give a
        // value.
        QCOMPARE(mac.has_value(), !parsed.isEmpty());
        if (mac)
            QCOMPARE(mac->toString(), parsed);
    }
};

QTEST_GUILESS_MAIN(TestBlockFields)
#include "tst_blockfields.moc"
