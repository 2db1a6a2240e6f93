#pragma once

#include "DeviceInfoBlock.h"

// One device found by the last search.
struct DeviceEntry
{
    static constexpr quint8 StateEmpty = 0;
    static constexpr quint8 StateAnswered = 2;
    // The firmware that knows the factory reset, and that the tool recommends: 1.23.
    static constexpr quint8 CurrentFirmwareMajor = 1;
    static constexpr quint8 CurrentFirmwareMinor = 23;

    Ipv4Address ipAddress; // where later exchanges send to (block bytes 11..14)
    MacAddress macAddress;
    Ipv4Address hostIpAddress; // the PC address whose sockets received the answer
    quint8 firmwareMajor = 0;
    quint8 firmwareMinor = 0;
    quint8 state = StateEmpty;
    // The sender of the search answer; pin state reports are taken from it too.
    Ipv4Address answerSenderAddress;
    // Found by a unicast search target, not by a broadcast: later exchanges reach it by
    // its address only, since a broadcast does not cross the router in between.
    bool reachedByUnicast = false;
    DeviceInfoBlock block; // owned copy: the answer from its tag on

    quint32 blockLength() const { return block.blockLength(); }
    bool hasCurrentFirmware() const
    {
        return firmwareMajor > CurrentFirmwareMajor ||
               (firmwareMajor == CurrentFirmwareMajor && firmwareMinor >= CurrentFirmwareMinor);
    }
    // Takes a device's answer (its tag first) as this entry's block, with the fields
    // read from it; the PC address and the sender stay as they are.
    void takeAnswer(const char *answer, int length)
    {
        state = StateAnswered;
        block = DeviceInfoBlock(QByteArray(answer, length));
        ipAddress = block.addressValue(DeviceInfoBlock::ipAddress);
        macAddress = block.mac();
        firmwareMajor = block.byte(DeviceInfoBlock::firmwareMajor.offset);
        firmwareMinor = block.byte(DeviceInfoBlock::firmwareMinor.offset);
    }
    void clear() { *this = DeviceEntry{}; }
};

// The entries the device table always has, and the most devices the window's search
// keeps unless the tool settings raise it.
inline constexpr int DeviceTableSize = 16;
// The most any search keeps, so that a flood of answers cannot take all memory.
inline constexpr int DeviceTableCeiling = 65536;
