#pragma once

#include "core/net/Ipv4Address.h"
#include "core/net/MacAddress.h"

#include <QtTest>

// How QCOMPARE shows the address types when they differ; found by argument lookup.
inline char *toString(const Ipv4Address &address)
{
    return QTest::toString(address.toString());
}

inline char *toString(const MacAddress &mac)
{
    return QTest::toString(mac.toString());
}
