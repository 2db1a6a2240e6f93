/*
 * Turns the text of one unit into a SimDeviceSpec and works out the further units of a count.
 * parse takes the comma-separated items in turn, passes MACs to parseMac and numbers to
 * parseCount, and stops with a message at the first item that does not fit. After the items it
 * checks that the whole count stays within the MAC and IPv4 ranges. unit relies on that check,
 * because it adds its offset without testing for overflow.
 */
#include "SimDeviceSpec.h"

#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"
#include "core/protocol/DeviceFieldRules.h"

#include <QHostAddress>
#include <QStringList>

namespace {

// Upper bounds keep a typo from asking for gigabytes or hour-long delays.
constexpr int MaxPadding = 4096;
// Ten minutes in milliseconds, the limit for late and pins alike.
constexpr int MaxDelayMs = 600000;
// A /16 of units; more would only take memory, not test anything new.
constexpr int MaxCount = 65536;

// Text that is no whole decimal number and a number out of range both give nullopt. Empty text
// fails too, so type and fw need no separate test for a missing value.
std::optional<int> parseCount(const QString &value, int minimum, int maximum)
{
    bool ok = false;
    const int number = value.toInt(&ok, 10);
    if (!ok || number < minimum || number > maximum)
        return std::nullopt;
    return number;
}

} // namespace

// The size is tested first, so that at(2) lies within the text. Only the first separator is looked
// at here; the rest is left to MacAddress::parse.
std::optional<std::array<quint8, 6>> SimDeviceSpec::parseMac(const QString &text)
{
    // The simulator's specs name units in the colon form only.
    if (text.size() != 17 || text.at(2) != QLatin1Char(':'))
        return std::nullopt;
    const auto mac = MacAddress::parse(text);
    if (!mac)
        return std::nullopt;
    return mac->bytes();
}

// Only mac and address move with k. The switches, blockAddress and count are copied as they are,
// so each unit of count=5 still says 5. k has to stay from 0 to count - 1, the range parse has
// checked.
SimDeviceSpec SimDeviceSpec::unit(int k) const
{
    SimDeviceSpec next = *this;
    next.address = address + static_cast<quint32>(k);
    // The six bytes are joined into one number, first byte highest, so that a carry crosses byte
    // borders: a MAC ending in 44:FF ends in 45:00 for k=1.
    quint64 mac48 = 0;
    for (quint8 byte : mac)
        mac48 = (mac48 << 8) | byte;
    mac48 += static_cast<quint64>(k);
    for (int i = 5; i >= 0; --i) {
        next.mac[static_cast<std::size_t>(i)] = static_cast<quint8>(mac48 & 0xFF);
        mac48 >>= 8;
    }
    return next;
}

QString SimDeviceSpec::macText(const std::array<quint8, 6> &mac)
{
    return MacAddress(mac).toString();
}

std::optional<SimDeviceSpec> SimDeviceSpec::parse(const QString &text, QString *error)
{
    SimDeviceSpec spec;
    bool haveMac = false;
    bool haveAddress = false;
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };

    // Empty items are skipped, so a trailing comma is accepted. Keys may come in any order, and a
    // key given twice keeps its last value.
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Only the first '=' splits, so a value may hold more of them. hasValue tells "silent"
        // from "silent=", which both leave value empty.
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? item : item.left(equals);
        const QString value = equals < 0 ? QString() : item.mid(equals + 1);
        const bool hasValue = equals >= 0;
        const auto needValue = [&]() { return hasValue && !value.isEmpty(); };

        if (key == QLatin1String("mac")) {
            const auto mac = parseMac(value);
            if (!mac)
                return fail(
                    QStringLiteral("mac must look like 00:11:22:33:44:55, not '%1'").arg(value));
            spec.mac = *mac;
            haveMac = true;
        } else if (key == QLatin1String("ip")) {
            const auto address = Ipv4Address::parse(value);
            spec.address = address ? address->toUInt32() : 0;
            if (spec.address == 0)
                return fail(
                    QStringLiteral("ip must be a dotted IPv4 address, not '%1'").arg(value));
            haveAddress = true;
        } else if (key == QLatin1String("blockip")) {
            const auto address = Ipv4Address::parse(value);
            // 0 must not pass as a given value, since blockAddress uses it for "same as address".
            spec.blockAddress = address ? address->toUInt32() : 0;
            if (spec.blockAddress == 0)
                return fail(
                    QStringLiteral("blockip must be a dotted IPv4 address, not '%1'").arg(value));
        } else if (key == QLatin1String("fw")) {
            const QStringList parts = value.split(QLatin1Char('.'));
            // The parts are two whole numbers, not a decimal fraction: 1.5 is minor 5 and 1.50 is
            // minor 50. With one part or three, both results stay nullopt.
            const auto major = parts.size() == 2 ? parseCount(parts.at(0), 0, 255) : std::nullopt;
            const auto minor = parts.size() == 2 ? parseCount(parts.at(1), 0, 255) : std::nullopt;
            if (!major || !minor)
                return fail(
                    QStringLiteral("fw must be MAJOR.MINOR (0-255 each), not '%1'").arg(value));
            spec.firmwareMajor = static_cast<quint8>(*major);
            spec.firmwareMinor = static_cast<quint8>(*minor);
        } else if (key == QLatin1String("type")) {
            const auto type = parseCount(value, 0, 255);
            if (!type)
                return fail(QStringLiteral("type must be 0 to 255, not '%1'").arg(value));
            spec.deviceType = static_cast<quint8>(*type);
        } else if (key == QLatin1String("password")) {
            // toLatin1 replaces what it cannot hold, so the comparison with the text converted
            // back finds characters outside Latin-1. "password=" is accepted and becomes eight
            // spaces, while the bare key is refused.
            const QByteArray bytes = value.toLatin1();
            if (!hasValue || value.size() > 8 || QString::fromLatin1(bytes) != value)
                return fail(QStringLiteral("password must be at most 8 Latin-1 characters"));
            spec.password = bytes.leftJustified(8, ' ', true);
        } else if (key == QLatin1String("bconly") && !hasValue) {
            // This switch and the others like it match only without '=': "bconly=1" falls through
            // to the unknown key message.
            spec.broadcastOnly = true;
        } else if (key == QLatin1String("silent") && !hasValue) {
            spec.silent = true;
        } else if (key == QLatin1String("nofirmware") && !hasValue) {
            spec.refusesFirmware = true;
        } else if (key == QLatin1String("nowrite") && !hasValue) {
            spec.refusesWrites = true;
        } else if (key == QLatin1String("forget")) {
            if (!hasValue || !DeviceFieldRules::find(value))
                return fail(QStringLiteral("forget takes a field name of nq48ctl set, not '%1'")
                                .arg(value));
            spec.forgetsField = value;
        } else if (key == QLatin1String("short") && !hasValue) {
            spec.shortAnswers = true;
        } else if (key == QLatin1String("junk") && !hasValue) {
            spec.junk = true;
        } else if (key == QLatin1String("oversize") && !hasValue) {
            spec.oversize = true;
        } else if (key == QLatin1String("count")) {
            const auto number = needValue() ? parseCount(value, 1, MaxCount) : std::nullopt;
            if (!number)
                return fail(QStringLiteral("count needs a number from 1 to %1").arg(MaxCount));
            spec.count = *number;
        } else if (key == QLatin1String("late") || key == QLatin1String("cycle") ||
                   key == QLatin1String("extra") || key == QLatin1String("prefix") ||
                   key == QLatin1String("pins") || key == QLatin1String("pins-len")) {
            // cycle and pins start at 1, because their fields use 0 for "every request" and "no
            // reports"; leaving the key out gives that.
            const bool positive = key == QLatin1String("cycle") || key == QLatin1String("pins");
            const int maximum = key == QLatin1String("late") || key == QLatin1String("pins")
                                    ? MaxDelayMs
                                    : MaxPadding;
            const auto number =
                needValue() ? parseCount(value, positive ? 1 : 0, maximum) : std::nullopt;
            if (!number)
                return fail(QStringLiteral("%1 needs a number from %2 to %3")
                                .arg(key)
                                .arg(positive ? 1 : 0)
                                .arg(maximum));
            if (key == QLatin1String("late"))
                spec.lateMs = *number;
            else if (key == QLatin1String("cycle"))
                spec.answerCycle = *number;
            else if (key == QLatin1String("extra"))
                spec.extraBytes = *number;
            else if (key == QLatin1String("prefix"))
                spec.prefixBytes = *number;
            else if (key == QLatin1String("pins"))
                spec.pinsIntervalMs = *number;
            else
                spec.pinsLength = *number;
        } else if (key == QLatin1String("seti-mac") || key == QLatin1String("reok-mac")) {
            const auto mac = parseMac(value);
            if (!mac)
                return fail(QStringLiteral("%1 must look like 00:11:22:33:44:55").arg(key));
            (key == QLatin1String("seti-mac") ? spec.setiMac : spec.reokMac) = *mac;
        } else {
            return fail(QStringLiteral("unknown device key '%1'").arg(item));
        }
    }
    if (!haveMac)
        return fail(QStringLiteral("a device needs mac=..."));
    if (!haveAddress)
        return fail(QStringLiteral("a device needs ip=..."));
    // Runs after the loop because count may come before mac or ip. The sums are 64-bit and do not
    // wrap: from address 0xFFFFFFFA, count=6 ends on 0xFFFFFFFF and passes, while count=7 gives
    // 0x100000000 and is refused.
    const quint64 extra = static_cast<quint64>(spec.count - 1);
    quint64 mac48 = 0;
    for (quint8 byte : spec.mac)
        mac48 = (mac48 << 8) | byte;
    if (spec.address + extra > 0xFFFFFFFFull || mac48 + extra > 0xFFFFFFFFFFFFull)
        return fail(
            QStringLiteral("count=%1 runs past the last MAC or IPv4 address").arg(spec.count));
    return spec;
}
