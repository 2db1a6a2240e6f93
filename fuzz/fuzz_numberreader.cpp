// The number readers of the settings pages over any typed text.
#include "widgets/platform/NumberReader.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const NumberReader::Result result = NumberReader::parse(text);
    const auto whole = NumberReader::readWhole(text);
    const auto leading = NumberReader::readLeading(text);
    // A whole number is a leading one too, with the same value.
    if (whole && (!leading || *leading != *whole))
        __builtin_trap();
    if (result.overflow && (whole || leading))
        __builtin_trap();
    return 0;
}
