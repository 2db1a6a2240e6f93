#include "BlockFields.h"

#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"
#include "core/protocol/DeviceFieldRules.h"

#include <QHostAddress>
#include <QJsonArray>

#include <optional>

namespace {

using B = DeviceInfoBlock;

using Rule = DeviceFieldRules::Rule;
using Kind = DeviceFieldRules::Kind;

struct Choice
{
    const char *label;
    quint8 code;
};

const std::initializer_list<Choice> OperationModes{
    {"client", B::ModeTcpClient}, {"mixed", B::ModeMixed}, {"server", B::ModeTcpServer}};
const std::initializer_list<Choice> DataBits{{"7", 7}, {"8", 8}};
const std::initializer_list<Choice> Parities{{"none", 0}, {"odd", 1}, {"even", 2}};
const std::initializer_list<Choice> StopBits{{"1", 1}, {"2", 2}};
const std::initializer_list<Choice> FlowControls{
    {"none", 0}, {"xon-xoff", 1}, {"cts-rts", 2}, {"dsr-dtr", 3}};

// The command line's names for the codes of the list fields.
std::initializer_list<Choice> choicesOf(const Rule &rule)
{
    switch (rule.field.offset) {
    case B::operationMode.offset:
        return OperationModes;
    case B::dataBits.offset:
        return DataBits;
    case B::parity.offset:
        return Parities;
    case B::stopBits.offset:
        return StopBits;
    case B::flowControl.offset:
        return FlowControls;
    default:
        return {};
    }
}

bool isPassword(const Rule &rule)
{
    return rule.field.offset == B::searchPassword.offset ||
           rule.field.offset == B::connectPassword.offset;
}

const Rule *find(const QString &name)
{
    return DeviceFieldRules::find(name);
}

QString addressText(const B &block, B::Field field)
{
    return block.addressValue(field).toString();
}

QJsonValue choiceValue(const B &block, const Rule &info)
{
    const quint8 code = block.byte(info.field.offset);
    for (const Choice &choice : choicesOf(info)) {
        if (choice.code == code) {
            // Numeric choices (data and stop bits) are numbers in the JSON.
            bool numeric = false;
            const int number = QByteArray(choice.label).toInt(&numeric);
            return numeric ? QJsonValue(number) : QJsonValue(QString::fromLatin1(choice.label));
        }
    }
    return int(code); // not one the pages know: shown as the raw code
}

// Whole text as an unsigned number with automatic base ("0x" hex, leading 0 octal).
std::optional<uint> parseNumber(const QByteArray &text)
{
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 0);
    return ok ? std::optional<uint>(value) : std::nullopt;
}

} // namespace

QJsonObject BlockFields::toJson(const DeviceInfoBlock &original)
{
    DeviceInfoBlock block = original; // reading texts normalises them
    QJsonObject json;
    json.insert(QStringLiteral("macAddress"), block.mac().toString());
    json.insert(QStringLiteral("firmware"), QStringLiteral("%1.%2")
                                                .arg(block.byte(B::firmwareMajor.offset))
                                                .arg(block.byte(B::firmwareMinor.offset)));
    json.insert(QStringLiteral("deviceType"), int(block.byte(B::deviceType.offset)));
    for (const Rule &info : DeviceFieldRules::all()) {
        const QString name = QString::fromLatin1(info.name);
        switch (info.kind) {
        case Kind::Choice:
            json.insert(name, choiceValue(block, info));
            break;
        case Kind::Address:
            json.insert(name, addressText(block, info.field));
            break;
        case Kind::Number:
            json.insert(name, info.field.width == 1 ? int(block.byte(info.field.offset))
                                                    : int(block.number(info.field)));
            break;
        case Kind::Flag:
            json.insert(name, block.flag(info.field));
            break;
        case Kind::Text:
            // Passwords are never shown, only whether one is set.
            if (isPassword(info))
                json.insert(name + QStringLiteral("Set"), !block.readText(info.field).isEmpty());
            else
                json.insert(name, block.readText(info.field));
            break;
        case Kind::TriggerCode:
            json.insert(name, QString::fromLatin1(
                                  block.bytes().mid(info.field.offset, info.field.width).toHex())
                                  .toUpper());
            break;
        case Kind::BaudRate: {
            const quint8 code = block.byte(info.field.offset);
            const auto it = std::find(B::baudRateCodes.begin(), B::baudRateCodes.end(), code);
            if (it == B::baudRateCodes.end())
                json.insert(name, QJsonValue());
            else
                json.insert(name, B::baudRates[std::size_t(it - B::baudRateCodes.begin())]);
            json.insert(QStringLiteral("baudRateCode"), int(code));
            break;
        }
        }
    }
    return json;
}

QString BlockFields::refusalText(DeviceFieldRules::Refusal refusal)
{
    using F = DeviceFieldRules::Refusal;
    switch (refusal) {
    case F::None:
        return QString();
    case F::LocalPort:
        return QStringLiteral("localPort must be from 1 to 65535");
    case F::LocalIp:
        return QStringLiteral("ipAddress must not begin with 0 unless dhcpEnabled is 1");
    case F::SubnetMask:
        return QStringLiteral("subnetMask must not be 0.0.0.0 unless dhcpEnabled is 1");
    case F::ServerPort:
        return QStringLiteral("serverPort must be from 1 to 65535 unless operationMode is server");
    case F::PacketCharacter:
        return QStringLiteral("packetCharacter must be from 0 to 255");
    case F::PacketSize:
        return QStringLiteral("packetSize must be from 0 to 255");
    case F::PacketTime:
        return QStringLiteral("packetTime must be from 0 to 65535");
    case F::DisconnectTime:
        return QStringLiteral("disconnectTime must be from 0 to 65535");
    case F::KeepAlive:
        return QStringLiteral("keepAliveInterval must be from 0 to 65535");
    case F::SearchPassword:
        return QStringLiteral("the search password must not begin with a blank");
    case F::ConnectPassword:
        return QStringLiteral("the connect password must not begin with a blank");
    case F::TriggerCode:
        return QStringLiteral("triggerCode must be 6 hexadecimal digits");
    case F::Value:
        return QStringLiteral("a field holds a value the tool does not accept");
    }
    return QString();
}

QString BlockFields::wholeBlockError(const DeviceInfoBlock &block)
{
    return refusalText(DeviceFieldRules::firstRefusal(block, true));
}

bool BlockFields::isSecret(const QString &name)
{
    const Rule *info = find(name);
    return info && isPassword(*info);
}

QStringList BlockFields::names()
{
    QStringList list;
    for (const Rule &info : DeviceFieldRules::all())
        list << QString::fromLatin1(info.name) +
                    (info.extendedOnly ? QStringLiteral("*") : QString());
    return list;
}

QString BlockFields::assign(DeviceInfoBlock &block, const QString &name, const QByteArray &value,
                            bool extendedAllowed)
{
    const Rule *info = find(name);
    if (!info)
        return QStringLiteral("unknown field '%1'").arg(name);
    if (info->extendedOnly && !extendedAllowed) {
        return QStringLiteral("%1 is an extended setting; the settings store does not allow "
                              "extended settings (MaskSetting)")
            .arg(name);
    }
    const QString shown =
        isPassword(*info) ? QStringLiteral("(hidden)") : QString::fromLatin1(value);
    switch (info->kind) {
    case Kind::Choice: {
        const QByteArray wanted = value.trimmed().toLower();
        const std::initializer_list<Choice> choices = choicesOf(*info);
        for (const Choice &choice : choices) {
            if (wanted == choice.label) {
                block.setByte(info->field.offset, choice.code);
                return QString();
            }
        }
        // The codes themselves are accepted too.
        const auto number = parseNumber(value);
        for (const Choice &choice : choices) {
            if (number && *number == choice.code) {
                block.setByte(info->field.offset, choice.code);
                return QString();
            }
        }
        QStringList labels;
        for (const Choice &choice : choices)
            labels << QString::fromLatin1(choice.label);
        return QStringLiteral("%1 must be one of %2, not '%3'")
            .arg(name, labels.join(QStringLiteral(", ")), shown);
    }
    case Kind::Address: {
        const auto address = Ipv4Address::parse(QByteArrayView(value.trimmed()));
        if (!address)
            return QStringLiteral("%1 must be a dotted IPv4 address, not '%2'").arg(name, shown);
        block.setAddress(info->field, address->bytes());
        return QString();
    }
    case Kind::Number: {
        const auto number = parseNumber(value);
        if (!number || !DeviceFieldRules::inRange(*info, *number)) {
            return QStringLiteral("%1 must be a number from %2 to %3, not '%4'")
                .arg(name)
                .arg(info->minimum)
                .arg(info->maximum)
                .arg(shown);
        }
        if (info->field.width == 1)
            block.setByte(info->field.offset, quint8(*number));
        else
            block.setNumber(info->field, quint16(*number));
        return QString();
    }
    case Kind::Flag: {
        const auto number = parseNumber(value);
        if (!number || *number > 1)
            return QStringLiteral("%1 must be 0 or 1, not '%2'").arg(name, shown);
        block.setFlag(info->field, *number == 1);
        return QString();
    }
    case Kind::Text: {
        QByteArray text = isPassword(*info) ? value : value.trimmed();
        if (isPassword(*info)) {
            // The option page's rule: trailing blanks dropped, no leading blank.
            const auto password =
                DeviceFieldRules::checkedPassword(*info, QString::fromLatin1(text));
            if (!password)
                return QStringLiteral("%1 must not begin with a blank (blanks only are no "
                                      "password)")
                    .arg(name);
            text = password->toLatin1();
        }
        if (text.size() > info->field.width) {
            return QStringLiteral("%1 takes at most %2 characters")
                .arg(name)
                .arg(info->field.width);
        }
        for (char c : text) {
            if (c < 0x20 || c > 0x7E)
                return QStringLiteral("%1 takes printable ASCII characters only").arg(name);
        }
        block.writeText(info->field, text);
        return QString();
    }
    case Kind::TriggerCode: {
        const QByteArray hex = value.trimmed().toUpper();
        const QByteArray bytes = QByteArray::fromHex(hex);
        bool onlyHex = hex.size() == 6;
        for (char c : hex)
            onlyHex = onlyHex && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
        if (!onlyHex || bytes.size() != 3)
            return QStringLiteral("%1 must be 6 hexadecimal digits, not '%2'").arg(name, shown);
        block.bytes().replace(info->field.offset, 3, bytes);
        return QString();
    }
    case Kind::BaudRate: {
        const auto baud = parseNumber(value);
        for (std::size_t i = 0; i < B::baudRates.size(); ++i) {
            if (baud && *baud == uint(B::baudRates[i])) {
                block.setByte(info->field.offset, B::baudRateCodes[i]);
                return QString();
            }
        }
        return QStringLiteral("%1 must be one of 1200, 2400, 4800, 9600, 19200, 38400, 57600, "
                              "115200, not '%2'")
            .arg(name, shown);
    }
    }
    return QString();
}
