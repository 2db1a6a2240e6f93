// nq48ctl's FIELD=VALUE parsing: every field name, any value, on a valid block.
#include "core/protocol/BlockFields.h"
#include "core/protocol/DeviceInfoBlock.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const QStringList names = [] {
        QStringList list;
        for (QString name : BlockFields::names())
            list << name.remove(QLatin1Char('*'));
        list << QStringLiteral("noSuchField");
        return list;
    }();
    // The first byte picks the field and whether extended fields are allowed.
    const QString name = names.at((data[0] & 0x7F) % names.size());
    const bool extended = (data[0] & 0x80) != 0;
    const QByteArray value(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    DeviceInfoBlock block(QByteArray(DeviceInfoBlock::Size, '\0'));
    const QByteArray before = block.bytes();
    const QString error = BlockFields::assign(block, name, value, extended);
    // A refusal leaves the block untouched, and no value changes its length.
    if ((!error.isEmpty() && block.bytes() != before) || block.bytes().size() != before.size())
        __builtin_trap();
    return 0;
}
