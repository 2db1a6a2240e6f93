#pragma once

#include <functional>

// The Windows console side of nq48-hostrun: raw standard output, so a relayed "\n" stays one
// byte, and the close request that QProcess::terminate() posts to a console program.
class HostConsole
{
public:
    static void useBinaryOutput();
    // onClose runs in the event loop each time a close request arrives.
    static void onCloseRequest(std::function<void()> onClose);
};
