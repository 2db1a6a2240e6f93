// The commissioning sheet (nq48ctl addresses, the fleet window's address assignment): any
// bytes, and what a sheet that parses plans on a unit.
#include "core/protocol/AddressSheet.h"
#include "core/protocol/FleetPlan.h"

#include <QSet>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const auto sheet = AddressSheet::parse(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), error);
    if (!sheet) {
        if (error.isEmpty())
            __builtin_trap();
        return 0;
    }
    // A sheet that parses names each unit and each address once.
    QSet<QString> macs;
    QSet<quint32> addresses;
    for (const AddressSheet::Row &row : sheet->rows()) {
        if (macs.contains(row.mac.toString()) || addresses.contains(row.ipAddress.toUInt32()) ||
            sheet->find(row.mac) == nullptr)
            __builtin_trap();
        macs.insert(row.mac.toString());
        addresses.insert(row.ipAddress.toUInt32());
    }
    DeviceEntry entry;
    entry.block = DeviceInfoBlock(QByteArray(DeviceInfoBlock::Size, '\0'));
    entry.macAddress = sheet->rows().front().mac;
    FleetPlan plan({entry});
    plan.applyAddresses(*sheet);
    return 0;
}
