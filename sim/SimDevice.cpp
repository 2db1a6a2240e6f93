/*
 * Models one unit as two device blocks: the factory block built from its spec, and the block in
 * force, from which block answers are made. Writes and restores replace the block in force but
 * first put the unit's identity bytes back, while a reset copies the factory block over it. Block
 * and reset answers pass through shaped(), which applies the length faults; the pin report has a
 * length setting of its own. admit() and pinReport() advance counters, so calling them changes
 * later results.
 */
#include "SimDevice.h"

#include "core/protocol/DeviceFieldRules.h"

namespace {

// Four tag bytes and six MAC bytes.
constexpr int ResetAnswerSize = 10;

void putAddress(QByteArray &bytes, int offset, quint32 address)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((address >> (24 - 8 * i)) & 0xFF);
}

// High byte first: 10001 is 0x2711 and is stored as 27 11.
void putNumber(QByteArray &bytes, int offset, quint16 value)
{
    bytes[offset] = static_cast<char>(value >> 8);
    bytes[offset + 1] = static_cast<char>(value & 0xFF);
}

// Pads with spaces and cuts what is too long, so the field keeps its width and nothing behind it
// moves.
void putText(QByteArray &bytes, DeviceInfoBlock::Field field, const QByteArray &text)
{
    bytes.replace(field.offset, field.width, text.leftJustified(field.width, ' ', true));
}

QByteArray factoryBytes(const SimDeviceSpec &spec)
{
    using B = DeviceInfoBlock;
    QByteArray bytes(B::Size, '\0');
    bytes.replace(0, 4, "IAMI");
    for (std::size_t i = 0; i < spec.mac.size(); ++i)
        bytes[B::macAddress.offset + static_cast<int>(i)] = static_cast<char>(spec.mac[i]);
    bytes[B::operationMode.offset] = 2; // TCP Server
    // A blockAddress of 0 means the block reports the address the unit is reached at; any other
    // value makes the two differ.
    putAddress(bytes, B::ipAddress.offset, spec.blockAddress ? spec.blockAddress : spec.address);
    putAddress(bytes, B::subnetMask.offset, 0xFFFFFF00u);
    putAddress(bytes, B::defaultGateway.offset, (spec.address & 0xFFFFFF00u) | 1u);
    putNumber(bytes, B::localPort.offset, 10001);
    putAddress(bytes, B::serverIpAddress.offset, (spec.address & 0xFFFFFF00u) | 1u);
    putNumber(bytes, B::serverPort.offset, 10002);
    bytes[B::baudRateCode.offset] = static_cast<char>(0xF4); // 9600
    bytes[B::dataBits.offset] = 8;
    bytes[B::parity.offset] = 0;
    bytes[B::stopBits.offset] = 1;
    bytes[B::flowControl.offset] = 0;
    bytes[B::packetCharacter.offset] = 0x0D;
    putNumber(bytes, B::packetSize.offset, 255);
    putNumber(bytes, B::packetTime.offset, 100);
    putNumber(bytes, B::disconnectTime.offset, 0);
    bytes[B::debugOff.offset] = 1;
    bytes[B::firmwareMajor.offset] = static_cast<char>(spec.firmwareMajor);
    bytes[B::firmwareMinor.offset] = static_cast<char>(spec.firmwareMinor);
    bytes[B::deviceType.offset] = static_cast<char>(spec.deviceType);
    putText(bytes, B::domainName, QByteArray());
    bytes.replace(B::triggerCode.offset, 3, "+++");
    // Recognisable reserved bytes, so a test sees whether they come back unchanged.
    for (int i = 0; i < B::reserved1.width; ++i)
        bytes[B::reserved1.offset + i] = static_cast<char>(0x80 + i);
    for (int i = 0; i < B::reserved2.width; ++i)
        bytes[B::reserved2.offset + i] = static_cast<char>(0xC0 + i);
    putText(bytes, B::connectPassword, QByteArray());
    // Neither padded nor cut, so the spec's password must be exactly 8 bytes to keep the block's
    // length.
    bytes.replace(B::searchPassword.offset, 8, spec.password);
    putNumber(bytes, B::keepAliveInterval.offset, 60);
    return bytes;
}

} // namespace

SimDevice::SimDevice(const SimDeviceSpec &spec)
    : m_spec(spec), m_factory(factoryBytes(spec)), m_block(m_factory)
{}

QByteArray SimDevice::macBytes() const
{
    return QByteArray(reinterpret_cast<const char *>(m_spec.mac.data()),
                      static_cast<qsizetype>(m_spec.mac.size()));
}

bool SimDevice::ownsAddress(quint32 address) const
{
    return address == m_spec.address ||
           address == m_block.addressValue(DeviceInfoBlock::ipAddress).toUInt32();
}

bool SimDevice::matchesPassword(const QByteArray &password) const
{
    // Compares all eight bytes with the block in force, so padding counts and a newly written
    // password applies at once.
    return password == m_block.bytes().mid(DeviceInfoBlock::searchPassword.offset, 8);
}

bool SimDevice::admit(const QByteArray &tag, bool broadcast)
{
    if (m_spec.silent || (m_spec.broadcastOnly && !broadcast))
        return false;
    // Counted for each tag separately, and only after the switches above, so requests they drop do
    // not advance the count.
    const int count = ++m_requestCounts[tag];
    // With answerCycle 3 only the third request of a tag is answered; with 0 all are.
    return m_spec.answerCycle == 0 || count == m_spec.answerCycle;
}

void SimDevice::keepIdentity(QByteArray &bytes) const
{
    using B = DeviceInfoBlock;
    const QByteArray &own = m_block.bytes();
    for (const B::Field field : {B::macAddress, B::firmwareMajor, B::firmwareMinor, B::deviceType,
                                 B::reserved1, B::reserved2}) {
        // Source and target have the same width, so a full-size block keeps its length.
        bytes.replace(field.offset, field.width, own.mid(field.offset, field.width));
    }
    bytes.replace(0, 4, "IAMI");
}

QByteArray SimDevice::applyConfiguration(const QByteArray &block)
{
    QByteArray bytes = block.left(DeviceInfoBlock::Size);
    keepIdentity(bytes);
    const DeviceInfoBlock written(bytes);
    // When no rule matches the name in forgetsField, the whole write is kept.
    if (const auto *rule = DeviceFieldRules::find(m_spec.forgetsField)) {
        bytes.replace(rule->field.offset, rule->field.width,
                      m_block.bytes().mid(rule->field.offset, rule->field.width));
    }
    m_block = DeviceInfoBlock(bytes);
    // A unit that forgets a field still confirms what it was sent.
    const DeviceInfoBlock kept = m_block;
    // blockAnswer() reads m_block, so the block as sent is put in force just for this call. If the
    // local port is the forgotten field, writing 5000 over 10001 is confirmed as 5000 while the
    // unit stays at 10001.
    m_block = written;
    QByteArray answer = blockAnswer("SETI");
    m_block = kept;
    return answer;
}

void SimDevice::resetToFactory()
{
    // Request counts, the pin counter and the last peer carry on through a reset.
    m_block = m_factory;
}

bool SimDevice::restore(const QByteArray &block)
{
    // A stored block of any other size is refused and the block in force stays as it was.
    if (block.size() != DeviceInfoBlock::Size)
        return false;
    QByteArray bytes = block;
    // Identity bytes never change in the block in force, so the factory ones win.
    keepIdentity(bytes);
    m_block = DeviceInfoBlock(bytes);
    return true;
}

QByteArray SimDevice::shaped(QByteArray answer, int shortLength) const
{
    // The cut comes first, so padding and junk are added to the shortened answer: a reset answer
    // with 2 extra and 3 prefix bytes has 9 + 2 + 3 = 14.
    if (m_spec.shortAnswers)
        answer.truncate(shortLength);
    answer.append(QByteArray(m_spec.extraBytes, static_cast<char>(0xEE)));
    // Junk in front carries no zero byte, so the tag stays findable behind it.
    answer.prepend(QByteArray(m_spec.prefixBytes, 'x'));
    return answer;
}

QByteArray SimDevice::blockAnswer(const char *tag) const
{
    QByteArray answer = m_block.bytes().left(DeviceInfoBlock::Size);
    answer.replace(0, 4, tag);
    // Only the SETI answer carries the substitute MAC; answers with other tags keep the unit's
    // own.
    if (m_spec.setiMac && qstrcmp(tag, "SETI") == 0) {
        answer.replace(DeviceInfoBlock::macAddress.offset, 6,
                       QByteArray(reinterpret_cast<const char *>(m_spec.setiMac->data()), 6));
    }
    return shaped(answer, DeviceInfoBlock::Size - 1);
}

QByteArray SimDevice::resetAnswer() const
{
    const auto &mac = m_spec.reokMac ? *m_spec.reokMac : m_spec.mac;
    QByteArray answer("REOK");
    answer.append(reinterpret_cast<const char *>(mac.data()), 6);
    return shaped(answer, ResetAnswerSize - 1);
}

QByteArray SimDevice::pinReport()
{
    // CTS, DSR, RI, DCD walk through every combination, as '0'/'1' characters.
    const quint8 state = m_pinCounter++;
    // Bit 0 comes first, so state 5 gives "SCPS1010". The 8-bit counter wraps after 256 reports, a
    // multiple of the 16 combinations, so the walk has no jump.
    QByteArray report("SCPS");
    for (int bit = 0; bit < 4; ++bit)
        report.append((state >> bit) & 1 ? '1' : '0');
    // The full report has 8 characters: pinsLength 6 cuts it to the tag and two pins, 10 adds two
    // zero bytes.
    if (m_spec.pinsLength < report.size())
        report.truncate(m_spec.pinsLength);
    else
        report.append(QByteArray(m_spec.pinsLength - report.size(), '\0'));
    return report;
}
