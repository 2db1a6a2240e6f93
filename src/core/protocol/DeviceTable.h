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

// The most devices one search keeps (ExchangeContext::DeviceTable).
inline constexpr int DeviceTableSize = 16;
