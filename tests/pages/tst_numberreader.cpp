/*
 * Runs tables of texts through NumberReader and compares each outcome with the row's columns. The
 * parse() table covers a C-style 32-bit reading in which a prefix selects the base, and the same
 * columns also predict what readWhole() and readLeading() return. The hexByte() table covers a
 * stricter reader for a single byte in hex, which gives a status beside its value. init() runs
 * before each row, so rows do not build on one another.
 */
#include "TestSupport.h"
#include "widgets/platform/NumberReader.h"

#include <QTest>

using HexStatus = NumberReader::HexStatus;
// Lets the enum be a column type, since QTest handles column data through its meta type.
Q_DECLARE_METATYPE(HexStatus)

class TestNumberReader : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::clearSettings(); }

    void parse_data();
    void parse();
    void hexByte_data();
    void hexByte();
};

void TestNumberReader::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("overflow");

    // The values are streamed in the order of the addColumn() calls above, which must stay in
    // step. overflow defaults to false, so just the rows beyond 32 bits name it.
    auto row = [](const char *name, const QString &text, quint32 value, bool complete,
                  bool overflow = false) {
        QTest::newRow(name) << text << value << complete << overflow;
    };
    row("decimal", QStringLiteral("80"), 80, true);
    row("empty", QString(), 0, true);
    row("blanks only", QStringLiteral("   "), 0, true);
    row("blanks trimmed", QStringLiteral("\t 80 \t"), 80, true);
    // The leading 0 selects octal: 1 * 8 + 0 = 8.
    row("octal", QStringLiteral("010"), 8, true);
    row("zero", QStringLiteral("0"), 0, true);
    // Octal has no digit 8, so reading ends after the 0 and the leftover makes the result
    // incomplete.
    row("08: the 8 is left", QStringLiteral("08"), 0, false);
    row("09", QStringLiteral("09"), 0, false);
    row("hex", QStringLiteral("0x50"), 0x50, true);
    row("hex upper", QStringLiteral("0XfF"), 0xFF, true);
    row("0x alone: the x is left", QStringLiteral("0x"), 0, false);
    row("0xg", QStringLiteral("0xg"), 0, false);
    row("trailing letters", QStringLiteral("12abc"), 12, false);
    row("no number", QStringLiteral("abc"), 0, false);
    row("inner blank", QStringLiteral("1 2"), 1, false);
    row("plus", QStringLiteral("+5"), 5, true);
    // A minus negates modulo 2^32, so -1 becomes 2^32 - 1. This does not count as overflow.
    row("minus wraps", QStringLiteral("-1"), 0xFFFFFFFFu, true);
    row("minus hex", QStringLiteral("-0x10"), 0xFFFFFFF0u, true);
    row("minus zero", QStringLiteral("-0"), 0, true);
    row("sign alone", QStringLiteral("-"), 0, false);
    row("largest", QStringLiteral("4294967295"), 0xFFFFFFFFu, true);
    // The value is clamped to the one in row "largest"; the overflow flag alone tells the two
    // apart.
    row("2^32", QStringLiteral("4294967296"), 0xFFFFFFFFu, true, true);
    row("long hex", QStringLiteral("0x123456789"), 0xFFFFFFFFu, true, true);
    row("many digits", QStringLiteral("99999999999999999999999999"), 0xFFFFFFFFu, true, true);
    row("overflow then letters", QStringLiteral("99999999999x"), 0xFFFFFFFFu, false, true);
    row("full-width digits", QStringLiteral("８０"), 0, false);
}

void TestNumberReader::parse()
{
    QFETCH(QString, text);
    QFETCH(quint32, value);
    QFETCH(bool, complete);
    QFETCH(bool, overflow);
    const NumberReader::Result result = NumberReader::parse(text);
    QCOMPARE(result.value, value);
    QCOMPARE(result.complete, complete);
    QCOMPARE(result.overflow, overflow);

    // The two field variants built on it.
    const auto whole = NumberReader::readWhole(text);
    // Leftover text or overflow means no value, so "12abc" gives nothing here.
    QCOMPARE(whole.has_value(), complete && !overflow);
    if (whole)
        QCOMPARE(*whole, value);
    const auto leading = NumberReader::readLeading(text);
    // Leftover text does no harm here: "12abc" gives 12 and "abc" gives 0.
    QCOMPARE(leading.has_value(), !overflow);
    if (leading)
        QCOMPARE(*leading, value);
}

void TestNumberReader::hexByte_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<HexStatus>("status");
    QTest::addColumn<int>("value");

    QTest::newRow("a") << QStringLiteral("a") << HexStatus::Ok << 0x0A;
    QTest::newRow("empty") << QString() << HexStatus::Ok << 0;
    QTest::newRow("blanks") << QStringLiteral("  ") << HexStatus::Ok << 0;
    QTest::newRow("FF") << QStringLiteral("FF") << HexStatus::Ok << 0xFF;
    QTest::newRow("ff trimmed") << QStringLiteral(" ff ") << HexStatus::Ok << 0xFF;
    QTest::newRow("0D") << QStringLiteral("0D") << HexStatus::Ok << 0x0D;
    // Range is judged by value, not by length: five digits, yet still 0xFF.
    QTest::newRow("leading zeros") << QStringLiteral("000FF") << HexStatus::Ok << 0xFF;
    QTest::newRow("100") << QStringLiteral("100") << HexStatus::OutOfRange << 0;
    QTest::newRow("long") << QStringLiteral("123456789ABCDEF") << HexStatus::OutOfRange << 0;
    QTest::newRow("G1") << QStringLiteral("G1") << HexStatus::Malformed << 0;
    QTest::newRow("1 2") << QStringLiteral("1 2") << HexStatus::Malformed << 0;
    QTest::newRow("0x1") << QStringLiteral("0x1") << HexStatus::Malformed << 0;
    QTest::newRow("-1") << QStringLiteral("-1") << HexStatus::Malformed << 0;
    // FFF is already beyond a byte, but the Z decides, so the status depends on the whole text.
    QTest::newRow("malformed wins over size")
        << QStringLiteral("FFFZ") << HexStatus::Malformed << 0;
    QTest::newRow("full-width") << QStringLiteral("ＦＦ") << HexStatus::Malformed << 0;
}

void TestNumberReader::hexByte()
{
    QFETCH(QString, text);
    QFETCH(HexStatus, status);
    QFETCH(int, value);
    const NumberReader::HexByte result = NumberReader::readHexByte(text);
    QCOMPARE(result.status, status);
    QCOMPARE(int(result.value), value);
}

QTEST_MAIN(TestNumberReader)
#include "tst_numberreader.moc"
