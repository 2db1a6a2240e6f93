/*
 * Checks DeviceInfoBlock, a byte buffer whose parts are reached through Field constants that hold
 * an offset and a width. Most tests fill a block with a known pattern, change one field and
 * compare the bytes, so both a wrong value and a write that spills into a neighbour show up.
 * Offsets are often given as plain numbers rather than taken from the constants, which keeps the
 * expectation independent of the code under test. The rest covers text clean-up, the mapping
 * between serial codes and list positions, and bytes beyond the 187 that are sent.
 */
#include "core/protocol/DeviceInfoBlock.h"

#include <QTest>

namespace {
// A block whose every byte differs from its neighbours, so a field read at the wrong
// offset shows.
QByteArray patternBytes(int size = DeviceInfoBlock::Size)
{
    QByteArray bytes(size, 0);
    // 7 shares no factor with 256, so values repeat only after 256 bytes and no two bytes of a 187
    // or 200 byte block are equal. Byte 0 is 3, byte 1 is 10, byte 36 is 255, and byte 37 wraps
    // from 262 to 6.
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}
} // namespace

using Field = DeviceInfoBlock::Field;
// Lets a Field be passed as a column of the data tables below.
Q_DECLARE_METATYPE(DeviceInfoBlock::Field)

class TestDeviceInfoBlock : public QObject
{
    Q_OBJECT

private slots:
    // Adds up the widths and compares the sum with each offset, so a gap or an overlap fails at
    // the first field behind it. A new field must be entered at its place in the list. For
    // example, localPort at 23 takes two bytes and serverIpAddress four, which puts serverPort at
    // 29.
    void fieldsCoverTheLayout()
    {
        // In offset order every field starts where the previous one ends.
        const Field fields[] = {DeviceInfoBlock::tag,
                                DeviceInfoBlock::macAddress,
                                DeviceInfoBlock::operationMode,
                                DeviceInfoBlock::ipAddress,
                                DeviceInfoBlock::subnetMask,
                                DeviceInfoBlock::defaultGateway,
                                DeviceInfoBlock::localPort,
                                DeviceInfoBlock::serverIpAddress,
                                DeviceInfoBlock::serverPort,
                                DeviceInfoBlock::baudRateCode,
                                DeviceInfoBlock::dataBits,
                                DeviceInfoBlock::parity,
                                DeviceInfoBlock::stopBits,
                                DeviceInfoBlock::flowControl,
                                DeviceInfoBlock::packetCharacter,
                                DeviceInfoBlock::packetSize,
                                DeviceInfoBlock::packetTime,
                                DeviceInfoBlock::disconnectTime,
                                DeviceInfoBlock::debugOff,
                                DeviceInfoBlock::firmwareMajor,
                                DeviceInfoBlock::firmwareMinor,
                                DeviceInfoBlock::dhcpEnabled,
                                DeviceInfoBlock::udpMode,
                                DeviceInfoBlock::deviceType,
                                DeviceInfoBlock::dnsConnect,
                                DeviceInfoBlock::dnsServer,
                                DeviceInfoBlock::domainName,
                                DeviceInfoBlock::serialConfigMode,
                                DeviceInfoBlock::triggerCode,
                                DeviceInfoBlock::reserved1,
                                DeviceInfoBlock::connectPasswordEnabled,
                                DeviceInfoBlock::connectPassword,
                                DeviceInfoBlock::reserved2,
                                DeviceInfoBlock::searchPassword,
                                DeviceInfoBlock::keepAliveInterval,
                                DeviceInfoBlock::remotePeerIpAddress};
        int next = 0;
        for (const Field &field : fields) {
            QCOMPARE(field.offset, next);
            next += field.width;
        }
        // Ending exactly at Size shows that no bytes are left over behind the last field.
        QCOMPARE(next, DeviceInfoBlock::Size);
    }

    void numbersAreBigEndian_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<int>("offset");
        // The offsets are literals on purpose: compared with field.offset, a wrong constant would
        // confirm itself.
        QTest::newRow("localPort") << DeviceInfoBlock::localPort << 23;
        QTest::newRow("serverPort") << DeviceInfoBlock::serverPort << 29;
        QTest::newRow("packetSize") << DeviceInfoBlock::packetSize << 37;
        QTest::newRow("packetTime") << DeviceInfoBlock::packetTime << 39;
        QTest::newRow("disconnectTime") << DeviceInfoBlock::disconnectTime << 41;
        QTest::newRow("keepAliveInterval") << DeviceInfoBlock::keepAliveInterval << 181;
    }
    void numbersAreBigEndian()
    {
        QFETCH(Field, field);
        QFETCH(int, offset);
        DeviceInfoBlock block(patternBytes());
        const QByteArray before = block.bytes();
        // The two bytes differ, so a swapped order cannot pass: 0x13 * 256 + 0x89 = 19 * 256 + 137
        // = 5001.
        block.setNumber(field, 0x1389); // 5001
        QCOMPARE(block.byte(offset), quint8(0x13));
        QCOMPARE(block.byte(offset + 1), quint8(0x89));
        QCOMPARE(block.number(field), quint16(5001));
        // Both sides of the field must be as before, so the write covers two bytes and no more.
        QCOMPARE(block.bytes().left(offset), before.left(offset));
        QCOMPARE(block.bytes().mid(offset + 2), before.mid(offset + 2));
    }

    // 256 is the smallest value that needs the high byte. Reading just the low byte would give 0,
    // and reading the bytes in reverse would give 1.
    void packetSizeAboveByteReadsWhole()
    {
        DeviceInfoBlock block(patternBytes());
        block.setByte(37, 0x01);
        block.setByte(38, 0x00);
        QCOMPARE(block.number(DeviceInfoBlock::packetSize), quint16(256));
    }

    void addressesAreInOffsetOrder()
    {
        DeviceInfoBlock block(patternBytes());
        block.setAddress(DeviceInfoBlock::ipAddress, {192, 168, 0, 200});
        // c0 a8 00 c8 is 192, 168, 0, 200. The first part goes to the lowest offset, and
        // addressValue() and address() read the same four bytes back as a number and as an array.
        QCOMPARE(block.bytes().mid(11, 4), QByteArray::fromHex("c0a800c8"));
        QCOMPARE(block.addressValue(DeviceInfoBlock::ipAddress).toUInt32(), 0xC0A800C8u);
        // Named first because the commas of a braced list would split the arguments of QCOMPARE.
        const std::array<quint8, 4> parts{192, 168, 0, 200};
        QCOMPARE(block.address(DeviceInfoBlock::ipAddress), parts);
    }

    void flagsReadNonZeroWriteOne()
    {
        DeviceInfoBlock block(patternBytes());
        // Any value other than zero reads as set, but setFlag() stores exactly 1, so 0x7F does not
        // survive being written back.
        block.setByte(46, 0x7F);
        QVERIFY(block.flag(DeviceInfoBlock::dhcpEnabled));
        block.setFlag(DeviceInfoBlock::dhcpEnabled, true);
        QCOMPARE(block.byte(46), quint8(1));
        block.setFlag(DeviceInfoBlock::dhcpEnabled, false);
        QCOMPARE(block.byte(46), quint8(0));
    }

    // "stored" is what the field holds at first, "text" what readText() returns for it, and
    // "storedAfter" what normalizeText() leaves in the block. Both byte columns must have exactly
    // the width of the field, or the replace() in the test would shift everything behind it.
    void readTextNormalises_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("storedAfter");

        QTest::newRow("domain of NULs") << DeviceInfoBlock::domainName << QByteArray(32, '\0')
                                        << QString() << QByteArray(32, ' ');
        // readText() drops the blanks at both ends of a domain name, while normalizeText() leaves
        // the leading ones in the block.
        QTest::newRow("domain trimmed both ends")
            << DeviceInfoBlock::domainName << QByteArray("  example.com").leftJustified(32, ' ')
            << QStringLiteral("example.com") << QByteArray("  example.com").leftJustified(32, ' ');
        // The length is passed explicitly, because the constructor would otherwise stop at the
        // first NUL and give two bytes instead of eight.
        QTest::newRow("password letters then NULs")
            << DeviceInfoBlock::connectPassword << QByteArray("ab\0\0\0\0\0\0", 8)
            << QStringLiteral("ab") << QByteArray("ab      ");
        // A password loses its trailing blanks but keeps the leading ones, unlike a domain name.
        QTest::newRow("password keeps leading blanks")
            << DeviceInfoBlock::searchPassword << QByteArray(" pw     ") << QStringLiteral(" pw")
            << QByteArray(" pw     ");
        // 0x80, 0x7F and 0x1F each become one blank, so the text keeps its length of eight. The
        // literal is split because a, b and c are hex digits and would otherwise be taken into the
        // \x1f escape.
        QTest::newRow("search password high bytes")
            << DeviceInfoBlock::searchPassword
            << QByteArray("p\x80w\x7f\x1f"
                          "abc")
            << QStringLiteral("p w  abc") << QByteArray("p w  abc");
        // Eight characters fill the field with no padding or terminator, so the end must come from
        // the width.
        QTest::newRow("full width") << DeviceInfoBlock::connectPassword << QByteArray("12345678")
                                    << QStringLiteral("12345678") << QByteArray("12345678");
        // Read alone, the control bytes stay in the block; only normalizeText() replaces them.
        QTest::newRow("domain with control bytes inside")
            << DeviceInfoBlock::domainName << QByteArray("a\tb\001c").leftJustified(32, '\0')
            << QStringLiteral("a b c") << QByteArray("a b c").leftJustified(32, ' ');
    }
    void readTextNormalises()
    {
        QFETCH(Field, field);
        QFETCH(QByteArray, stored);
        QFETCH(QString, text);
        QFETCH(QByteArray, storedAfter);

        QByteArray bytes = patternBytes();
        bytes.replace(field.offset, field.width, stored);
        DeviceInfoBlock block(bytes);
        QCOMPARE(block.readText(field), text);
        // Reading must leave the block untouched; the clean-up happens in the separate call below.
        QCOMPARE(block.bytes(), bytes);
        block.normalizeText(field);
        QCOMPARE(block.readText(field), text);
        QByteArray expected = bytes;
        expected.replace(field.offset, field.width, storedAfter);
        // Comparing the whole block shows that normalizeText() changed nothing outside the field.
        QCOMPARE(block.bytes(), expected);
    }

    // Text is padded with blanks, not NULs, up to the width of the field. Longer text is cut
    // without an error: "123456789" loses its 9 in the eight-byte password. An empty text blanks
    // the whole field.
    void writeTextPadsAndCuts_data()
    {
        QTest::addColumn<Field>("field");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("empty") << DeviceInfoBlock::searchPassword << QByteArray()
                               << QByteArray(8, ' ');
        QTest::newRow("short") << DeviceInfoBlock::searchPassword << QByteArray("ab")
                               << QByteArray("ab      ");
        QTest::newRow("cut") << DeviceInfoBlock::connectPassword << QByteArray("123456789")
                             << QByteArray("12345678");
        QTest::newRow("domain") << DeviceInfoBlock::domainName << QByteArray("nq48.example")
                                << QByteArray("nq48.example").leftJustified(32, ' ');
    }
    void writeTextPadsAndCuts()
    {
        QFETCH(Field, field);
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, stored);
        const QByteArray bytes = patternBytes();
        DeviceInfoBlock block(bytes);
        block.writeText(field, text);
        QByteArray expected = bytes;
        expected.replace(field.offset, field.width, stored);
        QCOMPARE(block.bytes(), expected);
    }

    // "position" is the index the getter returns for a code, and "codeWritten" is what the block
    // holds once that index has been set again. Known codes come back unchanged. An unknown code
    // reads as a default position, so writing it back replaces it: data bits 5 reads as position 1
    // and is stored as 8.
    void serialCodes_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("codeWritten");
        QTest::newRow("baud 1200") << 31 << 0xA0 << 0 << 0xA0;
        QTest::newRow("baud 9600") << 31 << 0xF4 << 3 << 0xF4;
        QTest::newRow("baud 115200") << 31 << 0xFF << 7 << 0xFF;
        // 0x00 falls back to position 6, not to the first entry, and is stored as 0xFE.
        QTest::newRow("baud 0x00 shows 57600") << 31 << 0x00 << 6 << 0xFE;
        QTest::newRow("data bits 7") << 32 << 7 << 0 << 7;
        QTest::newRow("data bits 5 shows 8") << 32 << 5 << 1 << 8;
        QTest::newRow("parity even") << 33 << 2 << 2 << 2;
        QTest::newRow("parity 3 shows none") << 33 << 3 << 0 << 0;
        QTest::newRow("stop bits 2") << 34 << 2 << 1 << 2;
        QTest::newRow("stop bits 0 shows 1") << 34 << 0 << 0 << 1;
        QTest::newRow("flow DSR/DTR") << 35 << 3 << 3 << 3;
        QTest::newRow("flow 9 shows none") << 35 << 9 << 0 << 0;
    }
    void serialCodes()
    {
        QFETCH(int, offset);
        QFETCH(int, code);
        QFETCH(int, position);
        QFETCH(int, codeWritten);
        DeviceInfoBlock block(patternBytes());
        block.setByte(offset, static_cast<quint8>(code));
        using Get = int (DeviceInfoBlock::*)() const;
        using Set = void (DeviceInfoBlock::*)(int);
        // Maps an offset to the getter and setter of its field. Each offset used in the rows needs
        // an entry: value() returns null member pointers for an absent key, and those must not be
        // called.
        const QMap<int, QPair<Get, Set>> accessors{
            {31, {&DeviceInfoBlock::baudRatePosition, &DeviceInfoBlock::setBaudRatePosition}},
            {32, {&DeviceInfoBlock::dataBitsPosition, &DeviceInfoBlock::setDataBitsPosition}},
            {33, {&DeviceInfoBlock::parityPosition, &DeviceInfoBlock::setParityPosition}},
            {34, {&DeviceInfoBlock::stopBitsPosition, &DeviceInfoBlock::setStopBitsPosition}},
            {35, {&DeviceInfoBlock::flowControlPosition, &DeviceInfoBlock::setFlowControlPosition}},
        };
        const auto [get, set] = accessors.value(offset);
        // Checked before the write, because setting the position may change the code in the block.
        QCOMPARE((block.*get)(), position);
        (block.*set)((block.*get)());
        QCOMPARE(int(block.byte(offset)), codeWritten);
    }

    // Of the 200 bytes, the 13 from 187 on are kept through edits and counted by blockLength(),
    // but wireBytes() cuts them off.
    void extraBytesAreKeptButNotSent()
    {
        const QByteArray bytes = patternBytes(200);
        DeviceInfoBlock block(bytes);
        QCOMPARE(block.blockLength(), 200u);
        block.setNumber(DeviceInfoBlock::localPort, 80);
        block.writeText(DeviceInfoBlock::domainName, "x");
        QCOMPARE(block.bytes().mid(187), bytes.mid(187));
        QCOMPARE(block.wireBytes().size(), 187);
        QCOMPARE(block.wireBytes(), block.bytes().left(187));
    }

    // Edits the fields around the two reserved areas and expects those bytes back unchanged. The
    // second area, 163 to 172, lies between the passwords: the search password takes the eight
    // bytes before keepAliveInterval at 181 and so begins at 173.
    void reservedAreasSurviveEdits()
    {
        const QByteArray bytes = patternBytes();
        DeviceInfoBlock block(bytes);
        block.writeText(DeviceInfoBlock::connectPassword, "secret");
        block.writeText(DeviceInfoBlock::searchPassword, "");
        block.writeText(DeviceInfoBlock::domainName, "a.example");
        block.setAddress(DeviceInfoBlock::remotePeerIpAddress, {1, 2, 3, 4});
        block.setNumber(DeviceInfoBlock::keepAliveInterval, 65535);
        QCOMPARE(block.bytes().mid(90, 64), bytes.mid(90, 64));
        QCOMPARE(block.bytes().mid(163, 10), bytes.mid(163, 10));
    }
};

QTEST_GUILESS_MAIN(TestDeviceInfoBlock)
#include "tst_deviceinfoblock.moc"
