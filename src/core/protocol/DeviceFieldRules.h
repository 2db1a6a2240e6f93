#pragma once

#include "DeviceInfoBlock.h"

#include <QString>
#include <optional>
#include <span>

// The rules of the device fields that the settings pages and nq48ctl set, once: where
// each lives in the block, what kind of value it takes, its range, whether only the
// extended settings show it, whether a leading blank is refused, and which refusal
// text names it. Both front ends check against this table, so nq48ctl never writes a
// block that the pages would refuse.
class DeviceFieldRules final
{
public:
    enum class Kind { Choice, Address, Number, Flag, Text, TriggerCode, BaudRate };

    // Why a value is refused; each front end has its own text for each.
    enum class Refusal {
        None,
        LocalPort,
        LocalIp,
        SubnetMask,
        ServerPort,
        PacketCharacter,
        PacketSize,
        PacketTime,
        DisconnectTime,
        KeepAlive,
        SearchPassword,
        ConnectPassword,
        TriggerCode,
        Value, // a field that the pages cannot get wrong (a list, a check box, an address)
    };

    // What the address fields must not hold.
    enum class AddressRule { Any, NonZeroFirstPart, NonZero };

    struct Rule
    {
        const char *name; // as nq48ctl names it
        DeviceInfoBlock::Field field;
        Kind kind;
        bool extendedOnly;
        quint32 minimum = 0;
        quint32 maximum = 0;
        bool leadingBlankRefused = false;
        AddressRule addressRule = AddressRule::Any;
        Refusal refusal = Refusal::Value;
    };

    static std::span<const Rule> all();
    static const Rule *find(const QString &name);
    // The rule of the field at that place in the block; null for an unlisted place.
    static const Rule &of(DeviceInfoBlock::Field field);

    static bool inRange(const Rule &rule, quint32 value)
    {
        return value >= rule.minimum && value <= rule.maximum;
    }
    // A password as stored: trailing blanks dropped. Empty when the rule refuses a
    // leading blank and the password has one (blanks only are no password, and fine).
    static std::optional<QString> checkedPassword(const Rule &rule, const QString &text);
    static bool addressAllowed(const Rule &rule, const std::array<quint8, 4> &address);

    // The first field of a complete block that the pages would refuse to store, as
    // they check it: addresses only without DHCP, the server port only for a client,
    // extended fields only when they are shown.
    static Refusal firstRefusal(DeviceInfoBlock block, bool extended);
};
