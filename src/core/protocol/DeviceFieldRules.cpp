/*
 * Keeps one table of rules for the device's fields and checks values and whole blocks against it.
 * Callers look a rule up by name or by the field's place in the block. firstRefusal collects the
 * fields that matter for the block's settings, takes the rule of each from the table and returns
 * the refusal of the first one that fails, using the same password, address and range checks that
 * callers can apply to single values.
 */
#include "DeviceFieldRules.h"

#include <array>
#include <cstdlib>
#include <vector>

namespace {

using B = DeviceInfoBlock;
using R = DeviceFieldRules;
using K = R::Kind;
using A = R::AddressRule;
using F = R::Refusal;

constexpr quint32 Max16 = 65535;

// Omitted members take the defaults of Rule: range 0 to 0, any address, Refusal::Value. A new
// Number entry therefore needs its own limits, or only 0 would pass.
const std::array<R::Rule, 29> Rules{{
    {"operationMode", B::operationMode, K::Choice, false},
    {"ipAddress", B::ipAddress, K::Address, false, 0, 0, false, A::NonZeroFirstPart, F::LocalIp},
    {"subnetMask", B::subnetMask, K::Address, false, 0, 0, false, A::NonZero, F::SubnetMask},
    {"defaultGateway", B::defaultGateway, K::Address, false},
    {"localPort", B::localPort, K::Number, false, 1, Max16, false, A::Any, F::LocalPort},
    {"serverIpAddress", B::serverIpAddress, K::Address, false},
    {"serverPort", B::serverPort, K::Number, false, 1, Max16, false, A::Any, F::ServerPort},
    {"baudRate", B::baudRateCode, K::BaudRate, false},
    {"dataBits", B::dataBits, K::Choice, false},
    {"parity", B::parity, K::Choice, false},
    {"stopBits", B::stopBits, K::Choice, false},
    {"flowControl", B::flowControl, K::Choice, false},
    {"packetCharacter", B::packetCharacter, K::Number, false, 0, 255, false, A::Any,
     F::PacketCharacter},
    {"packetSize", B::packetSize, K::Number, false, 0, 255, false, A::Any, F::PacketSize},
    {"packetTime", B::packetTime, K::Number, false, 0, Max16, false, A::Any, F::PacketTime},
    {"disconnectTime", B::disconnectTime, K::Number, false, 0, Max16, false, A::Any,
     F::DisconnectTime},
    {"debugOff", B::debugOff, K::Flag, true},
    {"dhcpEnabled", B::dhcpEnabled, K::Flag, false},
    {"udpMode", B::udpMode, K::Flag, true},
    {"dnsConnect", B::dnsConnect, K::Flag, true},
    {"dnsServer", B::dnsServer, K::Address, true},
    {"domainName", B::domainName, K::Text, true},
    {"serialConfigMode", B::serialConfigMode, K::Flag, true},
    {"triggerCode", B::triggerCode, K::TriggerCode, true, 0, 255, false, A::Any, F::TriggerCode},
    {"connectPasswordEnabled", B::connectPasswordEnabled, K::Flag, true},
    {"connectPassword", B::connectPassword, K::Text, true, 0, 0, true, A::Any, F::ConnectPassword},
    {"searchPassword", B::searchPassword, K::Text, false, 0, 0, true, A::Any, F::SearchPassword},
    {"keepAliveInterval", B::keepAliveInterval, K::Number, false, 0, Max16, false, A::Any,
     F::KeepAlive},
    {"remotePeerIpAddress", B::remotePeerIpAddress, K::Address, true},
}};

} // namespace

std::span<const DeviceFieldRules::Rule> DeviceFieldRules::all()
{
    return Rules;
}

const DeviceFieldRules::Rule *DeviceFieldRules::find(const QString &name)
{
    for (const Rule &rule : Rules) {
        if (name == QLatin1String(rule.name))
            return &rule;
    }
    return nullptr;
}

// Matches on the offset alone, not the width, so no two entries may share an offset.
const DeviceFieldRules::Rule &DeviceFieldRules::of(DeviceInfoBlock::Field field)
{
    for (const Rule &rule : Rules) {
        if (rule.field.offset == field.offset)
            return rule;
    }
    std::abort(); // a field without a rule is a programming error
}

std::optional<QString> DeviceFieldRules::checkedPassword(const Rule &rule, const QString &text)
{
    QString password = text;
    while (!password.isEmpty() && password.back().isSpace())
        password.chop(1);
    // Tested after the trimming, so a text of blanks only is already empty and passes, while " ab
    // " has become " ab" and is refused.
    if (rule.leadingBlankRefused && password.startsWith(u' '))
        return std::nullopt;
    return password;
}

bool DeviceFieldRules::addressAllowed(const Rule &rule, const std::array<quint8, 4> &address)
{
    switch (rule.addressRule) {
    case AddressRule::Any:
        return true;
    case AddressRule::NonZeroFirstPart:
        return address[0] != 0;
    case AddressRule::NonZero:
        return address != std::array<quint8, 4>{};
    }
    return true;
}

DeviceFieldRules::Refusal DeviceFieldRules::firstRefusal(DeviceInfoBlock block, bool extended)
{
    // The reads below need all 187 bytes. None does not prove that the block is complete; a caller
    // who needs that has to test isValid itself.
    if (!block.isValid())
        return Refusal::None;
    const auto number = [&](const Rule &rule) {
        // A one-byte field must not go through number(), which would also take in the first byte
        // of the next field.
        return rule.field.width == 1 ? quint32(block.byte(rule.field.offset))
                                     : quint32(block.number(rule.field));
    };
    const auto refused = [&](B::Field field) -> const Rule * {
        const Rule &rule = of(field);
        switch (rule.kind) {
        case Kind::Number:
            return inRange(rule, number(rule)) ? nullptr : &rule;
        case Kind::Address:
            return addressAllowed(rule, block.address(field)) ? nullptr : &rule;
        case Kind::Text:
            // readText has turned unprintable bytes into spaces, so a control byte at the start
            // counts as a leading blank too.
            return checkedPassword(rule, block.readText(field)) ? nullptr : &rule;
        default:
            return nullptr;
        }
    };
    // In the order the pages check them: network, serial, option.
    std::vector<B::Field> checked{B::localPort};
    if (!block.flag(B::dhcpEnabled))
        checked.insert(checked.end(), {B::ipAddress, B::subnetMask});
    // Mixed mode needs the port as well: every code but 2 is checked.
    if (block.byte(B::operationMode.offset) != B::ModeTcpServer) // a client needs its server
        checked.push_back(B::serverPort);
    checked.insert(checked.end(), {B::packetTime, B::packetSize, B::searchPassword});
    if (extended && block.flag(B::connectPasswordEnabled))
        checked.push_back(B::connectPassword);
    checked.insert(checked.end(), {B::disconnectTime, B::keepAliveInterval});
    for (const B::Field field : checked) {
        if (const Rule *rule = refused(field))
            return rule->refusal;
    }
    return Refusal::None;
}
