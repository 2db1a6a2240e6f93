#include "ProductVersion.h"

// Outside Windows the build embeds the version in the program itself.
QString ProductVersion::text()
{
    return QStringLiteral(NQ48_PRODUCT_VERSION);
}
