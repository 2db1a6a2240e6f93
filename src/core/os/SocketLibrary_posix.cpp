#include "SocketLibrary.h"

// POSIX sockets need no start-up.
bool SocketLibrary::startup()
{
    return true;
}

void SocketLibrary::cleanup() {}
