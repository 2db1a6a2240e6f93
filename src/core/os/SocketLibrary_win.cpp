/*
 * Requests Winsock 1.1; each successful startup() needs one cleanup().
 */
#include "SocketLibrary.h"

#include <winsock2.h>

bool SocketLibrary::startup()
{
    WSADATA data;
    return WSAStartup(MAKEWORD(1, 1), &data) == 0;
}

void SocketLibrary::cleanup()
{
    WSACleanup();
}
