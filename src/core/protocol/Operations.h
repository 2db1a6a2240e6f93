#pragma once

#include <QEvent>

// Operations that the progress dialog runs on its worker thread.
enum OperationCode : int {
    OP_SEARCH = 1,
    OP_WRITE_CONFIG = 2,
    OP_FIRMWARE = 3,
    OP_PIN_MONITOR = 4,
    OP_FACTORY_RESET = 5,
};

// Messages that a worker posts to its window, as custom event types with the
// window message numbers of the tool.
inline constexpr QEvent::Type WM_PROCESS_END = static_cast<QEvent::Type>(0x805A);
inline constexpr QEvent::Type WM_FIRMWARE_PROGRESS = static_cast<QEvent::Type>(0x805B);
inline constexpr QEvent::Type WM_PIN_STATE = static_cast<QEvent::Type>(0x805C);
