// A device block as a unit answers it: every field read, the texts normalised, the
// list positions looked up, the block shown as nq48ctl shows it.
#include "core/protocol/BlockFields.h"
#include "core/protocol/DeviceInfoBlock.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using B = DeviceInfoBlock;
    B block(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!block.isValid())
        return 0;
    for (const B::Field text : {B::domainName, B::connectPassword, B::searchPassword}) {
        block.readText(text);
        block.normalizeText(text);
    }
    for (const B::Field number : {B::localPort, B::serverPort, B::packetSize, B::packetTime,
                                  B::disconnectTime, B::keepAliveInterval})
        block.number(number);
    for (const B::Field address : {B::ipAddress, B::subnetMask, B::defaultGateway,
                                   B::serverIpAddress, B::dnsServer, B::remotePeerIpAddress})
        block.addressValue(address);
    block.mac();
    // The positions must index their lists, whatever the codes.
    const int positions[] = {block.baudRatePosition(), block.dataBitsPosition(),
                             block.parityPosition(), block.stopBitsPosition(),
                             block.flowControlPosition()};
    const std::size_t sizes[] = {B::baudRateCodes.size(), B::dataBitsCodes.size(),
                                 B::parityCodes.size(), B::stopBitsCodes.size(),
                                 B::flowControlCodes.size()};
    for (std::size_t i = 0; i < std::size(positions); ++i) {
        if (positions[i] < 0 || std::size_t(positions[i]) >= sizes[i])
            __builtin_trap();
    }
    BlockFields::toJson(block);
    // The wire image is always the first 187 bytes.
    if (block.wireBytes().size() != B::Size)
        __builtin_trap();
    return 0;
}
