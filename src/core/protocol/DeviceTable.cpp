/*
 * Holds a global device table with its count, and the function that empties them.
 */
#include "DeviceTable.h"

std::array<DeviceEntry, DeviceTableSize> DeviceTable;
int DeviceCount = 0;

void ReleaseDeviceTable()
{
    for (DeviceEntry &entry : DeviceTable) {
        if (!entry.block.isNull() && entry.blockLength() > 0)
            entry.clear();
    }
    DeviceCount = 0;
}
