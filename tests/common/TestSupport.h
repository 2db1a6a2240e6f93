#pragma once

#include <QString>

// Linked into every test. Before main() runs it points the tool settings store (and
// any other QSettings) at a file in a temporary folder of the test's own, so no test
// ever reads or writes the user's real store.
namespace TestSupport {
QString temporaryFolder();
QString settingsFile();
// Empties the redirected store.
void clearSettings();
// True in a Windows test run by Wine (tests/wine/nq48-wine-run): cases that need what Wine
// does not do skip, naming it, and are left to a real Windows machine.
bool underWine();
// A time limit of a test, longer under Wine, which adds its own delay to every socket and
// window call and runs on a shared build machine.
int timeLimitMs(int ms);
// Seen under Wine: a UDP socket bound to one IPv4 address acts for the whole adapter. Its
// datagrams leave from the adapter's first address, it takes datagrams sent to its other
// addresses, and an address gone from the PC still binds.
inline constexpr const char *WineBindsTheAdapter =
    "Wine binds a UDP socket to the whole adapter, not to its one address";
} // namespace TestSupport
