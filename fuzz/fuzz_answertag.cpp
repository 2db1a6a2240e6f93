// The answer tag search over arbitrary datagrams, as every exchange runs it.
#include "core/protocol/DatagramBuffer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DatagramBuffer buffer;
    if (!buffer.assign(reinterpret_cast<const char *>(data), qint64(size),
                       Ipv4Address(10, 48, 0, 2), DatagramBuffer::Capacity - 1))
        return 0;
    static const char tags[][5] = {"IAMI", "SETS", "REST", "SCPS", "FOND"};
    for (const auto &tag : tags) {
        const int at = buffer.find(tag);
        // Found only wholly inside the datagram, never past it.
        if (at < -1 || (at >= 0 && at + 4 > buffer.size()))
            __builtin_trap();
    }
    return 0;
}
