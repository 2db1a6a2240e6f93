#pragma once

#include <QtGlobal>
#include <functional>
#include <sys/types.h>
#include <vector>

// The PC's IPv4 addresses as the kernel's routing netlink lists them (Linux only): one
// address dump and one link dump, read whole or not at all.
struct NetlinkIpv4Address
{
    quint32 address = 0; // first dotted part in the high byte
    quint8 prefixLength = 0;
    bool hasBroadcast = false;
    quint32 interfaceIndex = 0;
    bool linkRunning = false; // the link is up and has carrier
};

// One read of the dump's socket, as recv(2): the bytes read, or -1 with errno set. A
// test puts its own in place to fail a chosen read.
using NetlinkRead = std::function<ssize_t(int socket, void *buffer, size_t size)>;

// recv(2) itself.
ssize_t netlinkReceive(int socket, void *buffer, size_t size);

// Every IPv4 address of every link, in the kernel's order. A dump that the kernel marks
// as interrupted (the table changed while it was read) is read again, a few times; any
// failed read, malformed answer or error answer gives false and an empty list.
bool dumpIpv4Addresses(std::vector<NetlinkIpv4Address> &addresses,
                       const NetlinkRead &read = netlinkReceive);
