/*
 * Builds the device data that page tests start from and offers helpers to alter it, compare it and
 * show it. baseBlock gives a complete block, patched changes single bytes of a copy, entryWith
 * wraps the bytes as a device that has answered, and differences reports how two blocks deviate.
 * PageWindow hosts the pages in a shown window, and takeRefusals and hasFocusWithTextSelected
 * check how a page turned an input down.
 */
#include "PageFixture.h"

#include "pages/DevicePages.h"
#include "widgets/platform/MessageBoxService.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using B = DeviceInfoBlock;

// Bytes that no put reaches stay zero. Numbers of two bytes are stored high byte first: 2711 is
// 0x27 * 256 + 0x11 = 10001.
QByteArray PageFixture::baseBlock()
{
    QByteArray bytes(B::Size + 3, '\0');
    auto put = [&bytes](B::Field field, const QByteArray &value) {
        // A value of another length would make replace shift every later field, so the width is
        // checked before writing.
        Q_ASSERT(value.size() == field.width);
        bytes.replace(field.offset, field.width, value);
    };
    put(B::tag, "IAMI");
    put(B::macAddress, QByteArray::fromHex("001122334455"));
    put(B::operationMode, QByteArray::fromHex("02"));
    put(B::ipAddress, QByteArray::fromHex("c0a8000a"));      // 192.168.0.10
    put(B::subnetMask, QByteArray::fromHex("ffffff00"));     // 255.255.255.0
    put(B::defaultGateway, QByteArray::fromHex("c0a80001")); // 192.168.0.1
    put(B::localPort, QByteArray::fromHex("2711"));          // 10001
    put(B::serverIpAddress, QByteArray::fromHex("c0a80014"));
    put(B::serverPort, QByteArray::fromHex("1388")); // 5000
    put(B::baudRateCode, QByteArray::fromHex("f4")); // 9600
    put(B::dataBits, QByteArray::fromHex("08"));
    put(B::parity, QByteArray::fromHex("02"));
    put(B::stopBits, QByteArray::fromHex("01"));
    put(B::flowControl, QByteArray::fromHex("02"));
    put(B::packetCharacter, QByteArray::fromHex("0d"));
    put(B::packetSize, QByteArray::fromHex("0020"));
    put(B::packetTime, QByteArray::fromHex("0064"));
    put(B::disconnectTime, QByteArray::fromHex("012c"));
    put(B::debugOff, QByteArray::fromHex("01"));
    put(B::firmwareMajor, QByteArray::fromHex("01"));
    // 1e is 30, so together with the major byte the version is 1.30.
    put(B::firmwareMinor, QByteArray::fromHex("1e"));
    put(B::dhcpEnabled, QByteArray::fromHex("00"));
    put(B::udpMode, QByteArray::fromHex("00"));
    put(B::deviceType, QByteArray::fromHex("02"));
    put(B::dnsConnect, QByteArray::fromHex("00"));
    put(B::dnsServer, QByteArray::fromHex("08080808"));
    // Padded with spaces to the full 32 bytes, as the width check demands.
    put(B::domainName, QByteArray("example.com").leftJustified(32, ' '));
    put(B::serialConfigMode, QByteArray::fromHex("00"));
    put(B::triggerCode, "+++");
    QByteArray reserved1(B::reserved1.width, '\0');
    // Gives neighbouring bytes different values, so a lost or shifted byte shows up: 11, 48, 85
    // and so on, with index 7 wrapping from 270 to 14.
    for (int i = 0; i < reserved1.size(); ++i)
        reserved1[i] = char((i * 37 + 11) & 0xFF);
    put(B::reserved1, reserved1);
    put(B::connectPasswordEnabled, QByteArray::fromHex("00"));
    put(B::connectPassword, "conn    ");
    put(B::reserved2, QByteArray::fromHex("00ff7f80011e2000fe09"));
    put(B::searchPassword, "find    ");
    put(B::keepAliveInterval, QByteArray::fromHex("003c"));
    put(B::remotePeerIpAddress, QByteArray::fromHex("0a000005")); // 10.0.0.5
    // Three bytes beyond the block proper, with values of their own, so a test can tell whether
    // they survive.
    bytes.replace(B::Size, 3, QByteArray::fromHex("aabbcc"));
    return bytes;
}

DeviceEntry PageFixture::entryWith(const QByteArray &bytes)
{
    DeviceEntry entry;
    entry.block = DeviceInfoBlock(bytes);
    entry.state = DeviceEntry::StateAnswered;
    return entry;
}

// Works on its own copy, so the caller's bytes stay as they were. Values go to consecutive places:
// {1, 2} at offset 10 sets bytes 10 and 11. The range must lie inside the array.
QByteArray PageFixture::patched(QByteArray bytes, int offset, std::initializer_list<int> values)
{
    for (const int value : values)
        bytes[offset++] = char(value);
    return bytes;
}

QByteArray PageFixture::patched(QByteArray bytes, int offset, const QByteArray &values)
{
    bytes.replace(offset, values.size(), values);
    return bytes;
}

// An empty result means equal. Blocks of different size are reported by size alone; otherwise each
// differing byte gets an entry such as "byte 5: 0a, expected 0b".
QString PageFixture::differences(const QByteArray &actual, const QByteArray &expected)
{
    if (actual.size() != expected.size())
        return QStringLiteral("size %1, expected %2").arg(actual.size()).arg(expected.size());
    QStringList lines;
    for (int i = 0; i < actual.size(); ++i) {
        if (actual[i] != expected[i])
            lines << QStringLiteral("byte %1: %2, expected %3")
                         .arg(i)
                         .arg(quint8(actual[i]), 2, 16, QLatin1Char('0'))
                         .arg(quint8(expected[i]), 2, 16, QLatin1Char('0'));
    }
    return lines.join(QStringLiteral("; "));
}

PageWindow::PageWindow() : m_window(new QWidget)
{
    m_window->resize(640, 640);
    // One plain widget takes all four places, so the pages can be tested without the main window.
    m_pages = new DevicePages(m_window, m_window, m_window, m_window);
    m_pages->EnableControls(true);
    m_pages->ensureBuilt();
    m_window->show();
    m_window->activateWindow();
    // A constructor cannot fail the test, so this only warns; focus checks would then fail later,
    // with this line as the hint.
    if (!QTest::qWaitForWindowActive(m_window))
        qWarning("PageWindow: the test window did not become active");
}

PageWindow::~PageWindow()
{
    delete m_window;
}

// Empties the message record as it reads, so a second call returns only what was shown since the
// first.
QList<Refusal> takeRefusals()
{
    QList<Refusal> refusals;
    for (const MessageBoxService::Request &request : MessageBoxService::takeShown())
        refusals.append({request.caption, request.text, request.icon});
    return refusals;
}

// A focused empty field also passes, because its selection and its text are both empty.
bool hasFocusWithTextSelected(QLineEdit *edit)
{
    return QApplication::focusWidget() == edit && edit->selectedText() == edit->text();
}
