/*
 * Reads the IPv4 addresses and the links from the kernel in two netlink dumps and joins them by
 * interface index. For each attempt, dump() opens a new socket, empties what was collected and
 * lets runDump() send the request and pass the answers to takeAddress() or takeLink(). An
 * interrupted dump is repeated, while a failure ends the whole read. The caller's list is filled
 * only after both dumps are complete.
 */
#include "NetlinkAddressDump.h"

#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <map>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

// As iproute2 does, a dump interrupted by a change of the table is tried again a few
// times before the read counts as failed.
constexpr int DumpAttempts = 3;

// Owns one routing socket; it cannot be copied, since two owners would close the same descriptor.
// fd() is -1 when the socket could not be set up, so it is tested before use.
class NetlinkSocket
{
public:
    NetlinkSocket() : m_fd(::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE))
    {
        // The kernel answers a dump at once; a read that waits this long has failed.
        const timeval limit{2, 0};
        if (m_fd >= 0 && ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit)) != 0) {
            ::close(m_fd);
            // A socket without the time limit is given up, as a read on it could block without
            // end. The -1 keeps the destructor from closing it again.
            m_fd = -1;
        }
    }
    ~NetlinkSocket()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    NetlinkSocket(const NetlinkSocket &) = delete;
    NetlinkSocket &operator=(const NetlinkSocket &) = delete;

    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Interrupted is kept apart from Failed because only it leads to another attempt.
enum class DumpResult { Complete, Interrupted, Failed };

// Sends one dump request and hands each answer message to take(); the messages of an
// interrupted dump are handed over too, and the caller throws them away.
template <typename Take>
DumpResult runDump(int fd, const NetlinkRead &read, quint16 type, quint32 seq, Take take)
{
    // The body must follow the header without a gap, where the kernel looks for it. The header
    // takes 16 bytes and ifaddrmsg 8, so an address request has a length of 24; a link request,
    // with 16 bytes of ifinfomsg, has 32.
    struct
    {
        nlmsghdr header;
        union {
            ifaddrmsg addr;
            ifinfomsg link;
        } body;
    } request{};
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = seq;
    if (type == RTM_GETADDR) {
        request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifaddrmsg));
        request.body.addr.ifa_family = AF_INET;
    } else {
        request.header.nlmsg_len = NLMSG_LENGTH(sizeof(ifinfomsg));
        request.body.link.ifi_family = AF_UNSPEC;
    }
    // The port id stays zero, which addresses the kernel itself.
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    if (::sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr *>(&kernel),
                 sizeof(kernel)) != static_cast<ssize_t>(request.header.nlmsg_len))
        return DumpResult::Failed;

    bool interrupted = false;
    // Room for the largest part of a dump the kernel sends (as iproute2 reads it).
    std::vector<char> storage(32768);
    char *const buffer = storage.data();
    // A dump may span several reads with several messages in each, so only NLMSG_DONE ends it as
    // complete. The interrupted mark is kept across reads, because one marked message spoils the
    // whole dump.
    for (;;) {
        ssize_t got;
        do {
            got = read(fd, buffer, storage.size());
        } while (got < 0 && errno == EINTR);
        // A read that runs into the socket's time limit ends here as -1 with EAGAIN. Zero bytes
        // fail as well, since the end message has not been seen.
        if (got <= 0)
            return DumpResult::Failed;
        int left = static_cast<int>(got);
        for (auto *message = reinterpret_cast<nlmsghdr *>(buffer); NLMSG_OK(message, left);
             message = NLMSG_NEXT(message, left)) {
            if (message->nlmsg_seq != seq)
                continue; // an answer to no request of this dump
            // Looked at before the type, so that a mark on the NLMSG_DONE message itself still
            // counts.
            if (message->nlmsg_flags & NLM_F_DUMP_INTR)
                interrupted = true;
            if (message->nlmsg_type == NLMSG_DONE)
                return interrupted ? DumpResult::Interrupted : DumpResult::Complete;
            if (message->nlmsg_type == NLMSG_ERROR)
                return DumpResult::Failed;
            if (!take(*message))
                return DumpResult::Failed;
        }
        // NLMSG_NEXT takes each whole message off left, so a read that ends on a message boundary
        // leaves 0. With 10 bytes over, less than a header, the loop stops and the dump fails.
        if (left != 0)
            return DumpResult::Failed; // a message cut short
    }
}

// Calls restart() before every attempt, because an interrupted one has already handed over its
// messages. The attempts use sequence numbers 1, 2 and 3, each on a socket with an empty queue; a
// third interruption gives false.
template <typename Take>
bool dump(const NetlinkRead &read, quint16 type, Take take, const std::function<void()> &restart)
{
    for (int attempt = 0; attempt < DumpAttempts; ++attempt) {
        NetlinkSocket socket;
        if (socket.fd() < 0)
            return false;
        restart();
        switch (runDump(socket.fd(), read, type, static_cast<quint32>(attempt + 1), take)) {
        case DumpResult::Complete:
            return true;
        case DumpResult::Failed:
            return false;
        case DumpResult::Interrupted:
            break;
        }
    }
    return false;
}

// Returning false makes runDump() fail the dump as malformed; messages of another type or family
// are skipped with true.
bool takeAddress(const nlmsghdr &message, std::vector<NetlinkIpv4Address> &addresses)
{
    if (message.nlmsg_type != RTM_NEWADDR)
        return true;
    // Must come before the cast below: a shorter message does not hold all the fields read from
    // it.
    if (message.nlmsg_len < NLMSG_LENGTH(sizeof(ifaddrmsg)))
        return false;
    const auto *info = static_cast<const ifaddrmsg *>(NLMSG_DATA(&message));
    if (info->ifa_family != AF_INET)
        return true;
    NetlinkIpv4Address entry;
    entry.prefixLength = info->ifa_prefixlen;
    entry.interfaceIndex = info->ifa_index;
    bool hasLocal = false;
    bool hasAddress = false;
    quint32 address = 0;
    // The bytes after the ifaddrmsg; RTA_OK checks each attribute's length against what is left of
    // them.
    int left = static_cast<int>(IFA_PAYLOAD(&message));
    for (const rtattr *attribute = IFA_RTA(info); RTA_OK(attribute, left);
         attribute = RTA_NEXT(attribute, left)) {
        const bool isIpv4 = RTA_PAYLOAD(attribute) == sizeof(in_addr);
        in_addr value{};
        if (isIpv4)
            std::memcpy(&value, RTA_DATA(attribute), sizeof(value));
        switch (attribute->rta_type) {
        case IFA_LOCAL:
            if (!isIpv4)
                return false;
            entry.address = ntohl(value.s_addr); // the PC's own end of a point-to-point link
            hasLocal = true;
            break;
        case IFA_ADDRESS:
            if (!isIpv4)
                return false;
            address = ntohl(value.s_addr);
            hasAddress = true;
            break;
        case IFA_BROADCAST:
            entry.hasBroadcast = true;
            break;
        default:
            break;
        }
    }
    if (!hasLocal && !hasAddress)
        return false;
    if (!hasLocal)
        entry.address = address;
    addresses.push_back(entry);
    return true;
}

// Records each link under its index, the key that address entries carry. A link that is switched
// on but has no carrier has IFF_UP without IFF_RUNNING and is stored as false.
bool takeLink(const nlmsghdr &message, std::map<quint32, bool> &running)
{
    if (message.nlmsg_type != RTM_NEWLINK)
        return true;
    if (message.nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg)))
        return false;
    const auto *info = static_cast<const ifinfomsg *>(NLMSG_DATA(&message));
    running[static_cast<quint32>(info->ifi_index)] =
        (info->ifi_flags & IFF_UP) != 0 && (info->ifi_flags & IFF_RUNNING) != 0;
    return true;
}

} // namespace

ssize_t netlinkReceive(int socket, void *buffer, size_t size)
{
    return ::recv(socket, buffer, size, 0);
}

bool dumpIpv4Addresses(std::vector<NetlinkIpv4Address> &addresses, const NetlinkRead &read)
{
    // Emptied before anything can fail, so that a false result comes with an empty list.
    addresses.clear();
    std::vector<NetlinkIpv4Address> found;
    std::map<quint32, bool> running;
    // The link dump runs only if the address dump succeeded. Each restart function clears just its
    // own container, so repeating the link dump keeps the addresses found.
    const bool complete =
        dump(
            read, RTM_GETADDR,
            [&found](const nlmsghdr &message) { return takeAddress(message, found); },
            [&found] { found.clear(); }) &&
        dump(
            read, RTM_GETLINK,
            [&running](const nlmsghdr &message) { return takeLink(message, running); },
            [&running] { running.clear(); });
    if (!complete)
        return false;
    // A link gone between the two dumps takes its addresses with it: they count as
    // disconnected.
    for (NetlinkIpv4Address &entry : found) {
        const auto link = running.find(entry.interfaceIndex);
        entry.linkRunning = link != running.end() && link->second;
    }
    addresses = std::move(found);
    return true;
}
