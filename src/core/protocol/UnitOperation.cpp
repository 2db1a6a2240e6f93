/*
 * Returns the held unit, or one shared empty entry that outlives the call.
 */
#include "UnitOperation.h"

const DeviceEntry &UnitOperation::unit() const
{
    static const DeviceEntry none;
    return m_unit ? *m_unit : none;
}
