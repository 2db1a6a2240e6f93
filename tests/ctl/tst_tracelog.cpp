/*
 * Checks how TraceLog turns datagrams into text: maskedHex() for the bytes alone and line() for a
 * whole trace entry. The tests put recognisable passwords at the offsets DeviceInfoBlock defines,
 * then look for their hex form and count the masked bytes. Nothing is sent, so addresses, ports
 * and times are plain values handed in.
 */
#include "ctl/TraceLog.h"

#include "core/protocol/DeviceInfoBlock.h"

#include <QTest>

// The masking of the wire trace, on messages built here: no password byte may reach
// the line, wherever the tag stands and whatever the length.
class TestTraceLog : public QObject
{
    Q_OBJECT

private slots:
    void searchRequestHidesThePassword()
    {
        // Four tag bytes and eight password bytes: the tag stays readable and the other eight
        // pairs are masked.
        const QByteArray request = QByteArray("FOND") + "s3cr3t!!";
        QCOMPARE(TraceLog::maskedHex(request.constData(), request.size()),
                 QByteArray("46 4f 4e 44 ** ** ** ** ** ** ** **"));
    }

    void blocksHideBothPasswords_data()
    {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<int>("before"); // bytes ahead of the tag
        for (const char *tag : {"IAMI", "SETS", "SETI", "FIRM"}) {
            QTest::newRow(tag) << QByteArray(tag) << 0;
            // Three bytes in front shift the block, so its passwords are found only if their
            // offsets are counted from the tag and not from the start of the datagram.
            QTest::newRow(QByteArray(QByteArray(tag) + " after 3 bytes").constData())
                << QByteArray(tag) << 3;
        }
    }

    void blocksHideBothPasswords()
    {
        QFETCH(QByteArray, tag);
        QFETCH(int, before);
        QByteArray block(DeviceInfoBlock::Size, 'x');
        block.replace(0, 4, tag);
        block.replace(DeviceInfoBlock::connectPassword.offset, 8, "CONNECT1");
        block.replace(DeviceInfoBlock::searchPassword.offset, 8, "SEARCH12");
        const QByteArray datagram = QByteArray(before, '\x01') + block;
        const QByteArray hex = TraceLog::maskedHex(datagram.constData(), datagram.size());
        // Two passwords of eight bytes make 16. A higher count would mean that ordinary fields are
        // hidden as well.
        QCOMPARE(hex.count("**"), 16);
        // The hex form is searched with the trace's own spacing, since the plain text could not
        // appear in it anyway.
        QVERIFY(!hex.contains(QByteArray("CONNECT1").toHex(' ')));
        QVERIFY(!hex.contains(QByteArray("SEARCH12").toHex(' ')));
        // A masked byte still takes up one pair, so positions and length can be read from the
        // trace.
        QCOMPARE(hex.split(' ').size(), datagram.size());
    }

    // An answer whose first bytes spell another tag: the exchange reads the block from
    // its own tag, so the trace names and masks it from there.
    void answerBehindAnotherTag_data()
    {
        QTest::addColumn<QByteArray>("prefix");
        for (const char *tag : {"SCPS", "REOK", "FOND", "REST"})
            QTest::newRow(tag) << QByteArray(tag);
        QTest::newRow("SCPS and a zero byte") << QByteArray("SCPS\0\0\0\0");
    }

    void answerBehindAnotherTag()
    {
        QFETCH(QByteArray, prefix);
        QByteArray block(DeviceInfoBlock::Size, 'x');
        block.replace(0, 4, "IAMI");
        block.replace(DeviceInfoBlock::connectPassword.offset, 8, "CONNECT1");
        block.replace(DeviceInfoBlock::searchPassword.offset, 8, "SEARCH12");
        const QByteArray datagram = prefix + block;
        // Where the search finds its tag: before the first zero byte only.
        const int parsed = prefix.contains('\0') ? -1 : int(prefix.size());
        const WireTraceEvent event{
            WireTraceEvent::Received, WireTraceEvent::Udp, 0x0A300001, 5003,  0x0A300002, 5003,
            datagram.constData(),     datagram.size(),     "IAMI",     parsed};
        const QByteArray line = TraceLog::line(event, QTime(9, 8, 7, 654));
        // maskedHex() has to find the block by itself, while line() also receives the tag in the
        // event; both must hide the passwords.
        for (const QByteArray &hex :
             {TraceLog::maskedHex(datagram.constData(), datagram.size()), line}) {
            QVERIFY(!hex.contains(QByteArray("CONNECT1").toHex(' ')));
            QVERIFY(!hex.contains(QByteArray("SEARCH12").toHex(' ')));
            // Catches a mask that covers just the first letter of the password.
            QVERIFY(!hex.contains(QByteArray("EARCH12").toHex(' ')));
        }
        if (parsed >= 0)
            QVERIFY2(
                line.contains(QByteArray(" IAMI " + QByteArray::number(datagram.size()) + ' ')),
                line.constData());
    }

    void shortBlockIsMaskedAsFarAsItGoes()
    {
        QByteArray datagram("IAMI");
        // The offset counts from the start of the block, so the four tag bytes are taken off the
        // filler. The datagram then ends three bytes into the search password.
        datagram += QByteArray(DeviceInfoBlock::searchPassword.offset - 4, 'x') + "SEA";
        const QByteArray hex = TraceLog::maskedHex(datagram.constData(), datagram.size());
        QVERIFY(hex.endsWith("** ** **"));
        QCOMPARE(hex.count("**"), 8 + 3); // the connection password and the start of the other
    }

    void otherMessagesAreShownWhole()
    {
        // A reset carries a MAC after its tag and no password, so all ten bytes appear.
        const QByteArray reset = QByteArray("REST") + QByteArray::fromHex("024800000001");
        QCOMPARE(TraceLog::maskedHex(reset.constData(), reset.size()),
                 QByteArray("52 45 53 54 02 48 00 00 00 01"));
    }

    void lineNamesEverything()
    {
        // A password of eight spaces is masked like any other, so the trace does not give away
        // that it is blank.
        const QByteArray data = QByteArray("FOND") + "        ";
        const WireTraceEvent event{
            WireTraceEvent::Received, WireTraceEvent::Udp, 0x0A300001, 40000, 0x0A300002, 5003,
            data.constData(),         data.size()};
        QCOMPARE(TraceLog::line(event, QTime(9, 8, 7, 654)),
                 QByteArray("09:08:07.654 udp recv 10.48.0.2:5003 > 10.48.0.1:40000 FOND 12 "
                            "46 4f 4e 44 ** ** ** ** ** ** ** **"));
    }
};

QTEST_GUILESS_MAIN(TestTraceLog)
#include "tst_tracelog.moc"
