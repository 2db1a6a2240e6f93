#include "SimDatagramSender.h"

#include <QUdpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

bool SimDatagramSender::send(QUdpSocket &socket, const QByteArray &bytes, quint32 source,
                             const QHostAddress &peer, quint16 peerPort)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(peerPort);
    to.sin_addr.s_addr = htonl(peer.toIPv4Address());
    iovec part{const_cast<char *>(bytes.constData()), static_cast<size_t>(bytes.size())};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    msghdr message{};
    message.msg_name = &to;
    message.msg_namelen = sizeof to;
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr *header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    // ipi_spec_dst is the source address Linux takes for the datagram.
    in_pktinfo info{};
    info.ipi_spec_dst.s_addr = htonl(source);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    ssize_t sent = -1;
    do
        sent = ::sendmsg(static_cast<int>(socket.socketDescriptor()), &message, 0);
    while (sent < 0 && errno == EINTR);
    // A netfilter rule of the namespace that drops it (the lab's loss rule) makes it a
    // datagram lost on the way, as the unit would see it.
    return sent == bytes.size() || (sent < 0 && errno == EPERM);
}
