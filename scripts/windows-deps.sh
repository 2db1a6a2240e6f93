#!/usr/bin/env bash
# Installs, on Debian 12, what the Windows build, its tests under Wine and the installer
# need on top of the rest; does nothing when they are all present.
exec "$(dirname "$0")/install-deps.sh" --windows
