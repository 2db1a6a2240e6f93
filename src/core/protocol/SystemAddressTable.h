#pragma once

#include "HostInterfaces.h"

#ifdef Q_OS_LINUX
#include "core/os/NetlinkAddressDump.h"
#endif

// The PC's own address table, whole or not at all: false, and no rows, when the query
// fails at any point.
bool systemAddressTable(HostAddrTable &rows);

#ifdef Q_OS_LINUX
// The table from the routing netlink dump, read through read (a test's failing reads).
bool netlinkAddressTable(HostAddrTable &rows, const NetlinkRead &read);
#endif
