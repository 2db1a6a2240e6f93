/*
 * Builds a complete device entry with no network: a zeroed information block is filled field by
 * field, wrapped in a DeviceInfoBlock, and its address and MAC are read back into the entry around
 * it. The number changes just the last byte of the MAC and of the address.
 */
#include "DeviceFixture.h"

namespace {
using B = DeviceInfoBlock;
}

DeviceEntry DeviceFixture::entry(int number, quint8 major, quint8 minor)
{
    QByteArray bytes(B::Size, '\0');
    // replace() puts in the whole value whatever its length, so a value not exactly as wide as its
    // field would shift all later fields.
    auto put = [&bytes](B::Field field, const QByteArray &value) {
        bytes.replace(field.offset, field.width, value);
    };
    put(B::tag, "IAMI");
    put(B::macAddress, QByteArray::fromHex("00804C0000") + char(number));
    put(B::operationMode, QByteArray::fromHex("02"));
    put(B::ipAddress, QByteArray::fromHex("c0a801") + char(10 + number));
    put(B::subnetMask, QByteArray::fromHex("ffffff00"));
    put(B::defaultGateway, QByteArray::fromHex("c0a80101"));
    // Numbers are stored high byte first: 0x2711 is 10001.
    put(B::localPort, QByteArray::fromHex("2711"));
    put(B::serverIpAddress, QByteArray::fromHex("c0a80114"));
    put(B::serverPort, QByteArray::fromHex("1388"));
    put(B::baudRateCode, QByteArray::fromHex("f4"));
    put(B::dataBits, QByteArray::fromHex("08"));
    put(B::stopBits, QByteArray::fromHex("01"));
    put(B::packetTime, QByteArray::fromHex("0064"));
    put(B::disconnectTime, QByteArray::fromHex("012c"));
    put(B::debugOff, QByteArray::fromHex("01"));
    put(B::firmwareMajor, QByteArray(1, char(major)));
    put(B::firmwareMinor, QByteArray(1, char(minor)));
    put(B::domainName, QByteArray(32, ' '));
    put(B::searchPassword, "find    ");
    put(B::connectPassword, "        ");
    put(B::keepAliveInterval, QByteArray::fromHex("003c"));

    DeviceEntry entry;
    entry.block = DeviceInfoBlock(bytes);
    entry.state = DeviceEntry::StateAnswered;
    entry.ipAddress = entry.block.addressValue(B::ipAddress);
    entry.macAddress = entry.block.mac();
    entry.firmwareMajor = major;
    entry.firmwareMinor = minor;
    return entry;
}
