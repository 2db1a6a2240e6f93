/*
 * Holds the extended mode flag, which is off at program start.
 */
#include "ExtendedMode.h"

bool extendedMode = false;
