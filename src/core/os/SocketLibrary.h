#pragma once

// Start-up of the platform's socket library, once per process before any socket.
class SocketLibrary
{
public:
    static bool startup();
    static void cleanup();
};
