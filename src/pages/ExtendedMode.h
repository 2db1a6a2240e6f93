#pragma once

// Switched on (never off) by the main window's hidden gesture; the pages then show and
// store their extended fields. The UI thread alone reads and writes it.
extern bool extendedMode;
