#pragma once

// Result codes of every device exchange; 0 is success.
enum ResultCode : int {
    RESULT_OK = 0,
    RESULT_ERR_SOCKET = 3,   // creating a socket failed
    RESULT_ERR_SOCKOPT = 4,  // enabling broadcast failed
    RESULT_ERR_BIND = 5,     // binding to the PC address, or reading back its port, failed
    RESULT_ERR_SEND = 6,     // a send failed (firmware: also its announce step, or an empty image)
    RESULT_ABORTED = 16,     // the user stopped the operation
    RESULT_ERR_CONNECT = 17, // the firmware TCP connection was refused or timed out
    RESULT_NO_REPLY = 18,    // no valid answer after all send cycles
    RESULT_NO_HOST = 19,     // the selected PC interface address is not among the PC's addresses
    RESULT_FAILED = -1, // worker not started; no PC address for a factory reset; pin monitor ended
};
