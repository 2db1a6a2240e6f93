#pragma once

#include "core/protocol/DeviceTable.h"

namespace DeviceFixture {
// A device as a search leaves it in the table: number 1 has MAC 00:80:4C:00:00:01 and
// address 192.168.1.11, TCP Server on port 10001, 9600 8N1, search password "find".
DeviceEntry entry(int number, quint8 major = 1, quint8 minor = 30);
} // namespace DeviceFixture
