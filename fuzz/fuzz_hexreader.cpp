// The hexadecimal byte reader of the settings pages over any typed text.
#include "widgets/platform/NumberReader.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const NumberReader::HexByte byte = NumberReader::readHexByte(text);
    // What reads as a byte reads back from its own two digits.
    if (byte.status == NumberReader::HexStatus::Ok) {
        const auto again = NumberReader::readHexByte(
            QStringLiteral("%1").arg(byte.value, 2, 16, QLatin1Char('0')));
        if (again.status != NumberReader::HexStatus::Ok || again.value != byte.value)
            __builtin_trap();
    }
    return 0;
}
