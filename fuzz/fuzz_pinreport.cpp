// The pin state report over arbitrary datagrams.
#include "core/protocol/DatagramBuffer.h"
#include "core/protocol/PinReport.h"

#include <cstddef>
#include <cstdint>

// Reads a report only when the buffer accepts the datagram. The result is dropped, since the run
// looks only for crashes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DatagramBuffer buffer;
    if (buffer.assign(reinterpret_cast<const char *>(data), qint64(size), Ipv4Address(10, 48, 0, 2),
                      DatagramBuffer::Capacity))
        PinReport::read(buffer);
    return 0;
}
