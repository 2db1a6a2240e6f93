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
} // namespace TestSupport
