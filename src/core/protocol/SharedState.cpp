/*
 * Sets the starting state: no stop requested, no address selected, extended mode off.
 */
#include "SharedState.h"

std::atomic<int> AbortFlag{0};
std::atomic<quint32> SelectedHostIp{0};
std::atomic<bool> extendedMode{false};
