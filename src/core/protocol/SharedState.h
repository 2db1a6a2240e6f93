#pragma once

#include <QtGlobal>
#include <atomic>

// Process-wide state shared by the UI thread and the one worker thread.

// 0 while an exchange may run; the progress dialog sets 1 to ask it to stop.
extern std::atomic<int> AbortFlag;

// The one PC interface address to use when ALL_HOST_SCAN is 0. IPv4 addresses are
// held as numbers with the first dotted part in the high byte; 0 means none.
extern std::atomic<quint32> SelectedHostIp;

// Switched on (never off) by the main window's hidden gesture; the pages then show
// and store their extended fields.
extern std::atomic<bool> extendedMode;
