/*
 * Checks the address value types in their different forms: text typed by a user, the stored text
 * of a MAC address, raw bytes and the 32-bit number of an IPv4 address. The parsing tests pair a
 * data table with a short body that compares the optional result and, if there is one, formats it
 * back. The remaining tests use fixed values to check formatting, ordering and the limits of
 * hexDigitValue(). No state is shared between the tests.
 */
#include "core/net/HexDigit.h"
#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"

#include <QtTest>

class TestAddresses : public QObject
{
    Q_OBJECT

private slots:
    void macParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::newRow("colons") << QStringLiteral("02:48:00:00:00:01")
                                << QStringLiteral("02:48:00:00:00:01");
        QTest::newRow("lower case")
            << QStringLiteral("aa:bb:cc:dd:ee:0f") << QStringLiteral("AA:BB:CC:DD:EE:0F");
        QTest::newRow("dashes") << QStringLiteral("00-11-22-33-44-55")
                                << QStringLiteral("00:11:22:33:44:55");
        QTest::newRow("bare, blanks around")
            << QStringLiteral(" 001122334455 ") << QStringLiteral("00:11:22:33:44:55");
        // Dashes and colons are both accepted, but not within one address.
        QTest::newRow("mixed separators") << QStringLiteral("00:11-22:33:44:55") << QString();
        QTest::newRow("five bytes") << QStringLiteral("00:11:22:33:44") << QString();
        QTest::newRow("not hex") << QStringLiteral("00:11:22:33:44:5G") << QString();
        // General number conversions such as QString::toInt() accept a sign, so "+0" would pass
        // there as zero; here each pair must be two hex digits.
        QTest::newRow("sign") << QStringLiteral("+0:11:22:33:44:55") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void macParsing()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const auto mac = MacAddress::parse(text);
        // An empty "shown" stands for refusal, so this one column predicts both the outcome and
        // the text.
        QCOMPARE(mac.has_value(), !shown.isEmpty());
        if (mac)
            QCOMPARE(mac->toString(), shown);
    }

    void macStoredForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: refused
        QTest::newRow("plain") << QStringLiteral("00804C000002")
                               << QStringLiteral("00:80:4C:00:00:02");
        // The stored form is lenient about digits: "0G" is read up to the G and gives 0x00, and so
        // does "0Z" at the end.
        QTest::newRow("pair cut at a non-digit")
            << QStringLiteral("0G804C00000Z") << QStringLiteral("00:80:4C:00:00:00");
        // Length is strict, however: eleven characters are refused, and so are the seventeen of
        // the form with colons.
        QTest::newRow("eleven") << QStringLiteral("00804C00000") << QString();
        QTest::newRow("colons") << QStringLiteral("00:80:4C:00:00:02") << QString();
    }
    void macStoredForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const auto mac = MacAddress::parseStored(text);
        QCOMPARE(mac.has_value(), !shown.isEmpty());
        if (mac)
            QCOMPARE(mac->toString(), shown);
    }

    void macForms()
    {
        const MacAddress mac(MacAddress::Bytes{0x00, 0x80, 0x4C, 0xAB, 0x0C, 0xFF});
        QCOMPARE(mac.toString(), QStringLiteral("00:80:4C:AB:0C:FF"));
        QCOMPARE(mac.toStoredString(), QStringLiteral("00804CAB0CFF"));
        // The first byte is zero, so the input cannot be handled as zero-terminated text; six
        // bytes have to be taken as they are.
        QCOMPARE(MacAddress::fromWire("\x00\x80\x4C\xAB\x0C\xFF"), mac);
        QVERIFY(mac != MacAddress());
        QVERIFY(MacAddress() < mac);
        // format() takes its length from the caller and is not tied to the six bytes of a MAC
        // address. Length 0 gives an empty string.
        const quint8 adapter[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        QCOMPARE(MacAddress::format(adapter, 8), QStringLiteral("01:02:03:04:05:06:07:08"));
        QCOMPARE(MacAddress::format(adapter, 0), QString());
    }

    // The default address and all FF are refused, while their nearest neighbours pass.
    // FF:FF:FF:FF:FF:FE has the multicast bit set and still counts, so this is no test for
    // multicast.
    void macUnitAddress()
    {
        QVERIFY(!MacAddress().isUnitAddress());
        QVERIFY(!MacAddress(MacAddress::Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}).isUnitAddress());
        QVERIFY(MacAddress(MacAddress::Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}).isUnitAddress());
        QVERIFY(MacAddress(MacAddress::Bytes{0, 0, 0, 0, 0, 1}).isUnitAddress());
    }

    void ipv4Parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint32>("value");
        // Each part is one byte, the first being the highest: 192 = C0, 168 = A8, 0 = 00, 1 = 01.
        QTest::newRow("plain") << QStringLiteral("192.168.0.1") << true << 0xC0A80001u;
        QTest::newRow("zero") << QStringLiteral("0.0.0.0") << true << 0u;
        QTest::newRow("broadcast") << QStringLiteral("255.255.255.255") << true << 0xFFFFFFFFu;
        QTest::newRow("three parts") << QStringLiteral("10.0.1") << false << 0u;
        QTest::newRow("too large") << QStringLiteral("10.0.0.256") << false << 0u;
        QTest::newRow("empty part") << QStringLiteral("10..0.1") << false << 0u;
        QTest::newRow("letters") << QStringLiteral("a.b.c.d") << false << 0u;
        QTest::newRow("not ASCII") << QStringLiteral("10.0.0.１") << false << 0u;
    }
    void ipv4Parsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(quint32, value);
        const auto address = Ipv4Address::parse(text);
        QCOMPARE(address.has_value(), valid);
        if (address) {
            QCOMPARE(address->toUInt32(), value);
            // Valid rows must be spelled the way toString() writes them, since the text has to
            // come back unchanged.
            QCOMPARE(address->toString(), text);
        }
        // The byte overload must agree with the QString one. The temporary from toUtf8() lives
        // until the comparison ends, which is as long as the view needs it.
        QCOMPARE(Ipv4Address::parse(QByteArrayView(text.toUtf8())).has_value(), valid);
    }

    void ipv4Forms()
    {
        const Ipv4Address address(10, 48, 0, 2);
        QCOMPARE(address.toUInt32(), 0x0A300002u);
        QCOMPARE(address.toString(), QStringLiteral("10.48.0.2"));
        // The outer parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        QCOMPARE(address.bytes(), (std::array<quint8, 4>{10, 48, 0, 2}));
        QCOMPARE(Ipv4Address(0x0A300002u), address);
        QVERIFY(Ipv4Address(10, 48, 0, 1) < address);
    }

    void hexDigits()
    {
        QCOMPARE(hexDigitValue(u'0'), 0);
        QCOMPARE(hexDigitValue(u'9'), 9);
        QCOMPARE(hexDigitValue(u'a'), 10);
        QCOMPARE(hexDigitValue(u'F'), 15);
        // The refused characters lie right behind the accepted ranges: g follows f, and the colon
        // follows 9 in ASCII. Zero is a valid digit, hence -1 for failure.
        QCOMPARE(hexDigitValue(u'g'), -1);
        QCOMPARE(hexDigitValue(u':'), -1);
    }
};

// Creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestAddresses)
#include "tst_addresses.moc"
