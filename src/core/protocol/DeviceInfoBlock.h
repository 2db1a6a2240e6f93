#pragma once

#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"

#include <QByteArray>
#include <QString>
#include <array>

// The device's configuration image: 187 bytes as received and sent. The tool keeps
// the received bytes and edits fields in place, so every byte that nothing writes
// goes back to the device as it came. A copy may be longer than 187 bytes; the
// extra bytes are kept but never interpreted or sent.
class DeviceInfoBlock
{
public:
    struct Field
    {
        int offset;
        int width;
    };

    static constexpr int Size = 187;

    static constexpr Field tag{0, 4};
    static constexpr Field macAddress{4, 6};
    static constexpr Field operationMode{10, 1};
    // The codes of operationMode.
    static constexpr quint8 ModeTcpClient = 0;
    static constexpr quint8 ModeMixed = 1;
    static constexpr quint8 ModeTcpServer = 2;
    static constexpr Field ipAddress{11, 4};
    static constexpr Field subnetMask{15, 4};
    static constexpr Field defaultGateway{19, 4};
    static constexpr Field localPort{23, 2};
    static constexpr Field serverIpAddress{25, 4};
    static constexpr Field serverPort{29, 2};
    static constexpr Field baudRateCode{31, 1};
    static constexpr Field dataBits{32, 1};
    static constexpr Field parity{33, 1};
    static constexpr Field stopBits{34, 1};
    static constexpr Field flowControl{35, 1};
    static constexpr Field packetCharacter{36, 1};
    static constexpr Field packetSize{37, 2};
    static constexpr Field packetTime{39, 2};
    static constexpr Field disconnectTime{41, 2};
    static constexpr Field debugOff{43, 1};
    static constexpr Field firmwareMajor{44, 1};
    static constexpr Field firmwareMinor{45, 1};
    static constexpr Field dhcpEnabled{46, 1};
    static constexpr Field udpMode{47, 1};
    static constexpr Field deviceType{48, 1};
    // The deviceType codes of the units this tool works with; answers with any other
    // code (other products on the same port) are not theirs.
    static constexpr bool isDeviceType(quint8 code) { return code == 2 || code == 3; }
    static constexpr Field dnsConnect{49, 1};
    static constexpr Field dnsServer{50, 4};
    static constexpr Field domainName{54, 32};
    static constexpr Field serialConfigMode{86, 1};
    static constexpr Field triggerCode{87, 3};
    static constexpr Field reserved1{90, 64};
    static constexpr Field connectPasswordEnabled{154, 1};
    static constexpr Field connectPassword{155, 8};
    static constexpr Field reserved2{163, 10};
    static constexpr Field searchPassword{173, 8};
    static constexpr Field keepAliveInterval{181, 2};
    static constexpr Field remotePeerIpAddress{183, 4};

    // Serial code tables: list position -> stored code.
    static constexpr std::array<quint8, 8> baudRateCodes{0xA0, 0xD0, 0xE8, 0xF4,
                                                         0xFA, 0xFD, 0xFE, 0xFF};
    static constexpr std::array<int, 8> baudRates{1200,  2400,  4800,  9600,
                                                  19200, 38400, 57600, 115200};
    static constexpr std::array<quint8, 2> dataBitsCodes{7, 8};
    static constexpr std::array<quint8, 3> parityCodes{0, 1, 2};
    static constexpr std::array<quint8, 2> stopBitsCodes{1, 2};
    static constexpr std::array<quint8, 4> flowControlCodes{0, 1, 2, 3};
    // Positions shown for a code that is not in its table.
    static constexpr int defaultBaudRatePosition = 6; // 57600
    static constexpr int defaultDataBitsPosition = 1; // 8 bits
    static constexpr int defaultParityPosition = 0;
    static constexpr int defaultStopBitsPosition = 0;
    static constexpr int defaultFlowControlPosition = 0;

    DeviceInfoBlock() = default; // no block
    explicit DeviceInfoBlock(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    bool isNull() const { return m_bytes.isEmpty(); }
    // The field accessors below need a valid block.
    bool isValid() const { return m_bytes.size() >= Size; }
    // Every stored byte, extra bytes included.
    const QByteArray &bytes() const { return m_bytes; }
    QByteArray &bytes() { return m_bytes; }
    quint32 blockLength() const { return static_cast<quint32>(m_bytes.size()); }
    // Bytes 0 to 186, what goes on the wire.
    QByteArray wireBytes() const { return m_bytes.left(Size); }

    quint8 byte(int offset) const { return static_cast<quint8>(m_bytes.at(offset)); }
    void setByte(int offset, quint8 value) { m_bytes[offset] = static_cast<char>(value); }

    // 2-byte numbers, big-endian.
    quint16 number(Field field) const;
    void setNumber(Field field, quint16 value);

    // Flags: zero is off. Written as 0 or 1.
    bool flag(Field field) const { return byte(field.offset) != 0; }
    void setFlag(Field field, bool on) { setByte(field.offset, on ? 1 : 0); }

    // IPv4 address fields: the four dotted parts in offset order.
    std::array<quint8, 4> address(Field field) const;
    void setAddress(Field field, const std::array<quint8, 4> &parts);
    // The same as one value.
    Ipv4Address addressValue(Field field) const;

    MacAddress mac() const;

    // Text fields: bytes outside printable ASCII read as spaces, then trailing spaces (and
    // for domainName leading ones too) are dropped. The block stays as it is.
    QString readText(Field field) const;
    // Turns the field's bytes outside printable ASCII into spaces in the block itself, as
    // the device is to get them back once the field has been shown.
    void normalizeText(Field field);
    // Left-justified, space-padded and cut to the field's width.
    void writeText(Field field, const QByteArray &text);

    // Serial codes as list positions.
    int baudRatePosition() const;
    int dataBitsPosition() const;
    int parityPosition() const;
    int stopBitsPosition() const;
    int flowControlPosition() const;
    void setBaudRatePosition(int position);
    void setDataBitsPosition(int position);
    void setParityPosition(int position);
    void setStopBitsPosition(int position);
    void setFlowControlPosition(int position);

    bool operator==(const DeviceInfoBlock &other) const = default;

private:
    QByteArray m_bytes;
};
