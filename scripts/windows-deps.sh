#!/usr/bin/env bash
# Installs, on Debian 12, what the Windows build, its tests under Wine and the installer
# need on top of scripts/install-deps.sh; does nothing when they are all present.
# 64-bit only: no i386 architecture is added.
set -euo pipefail

packages=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 ccache
    qt6-base-dev qt6-base-dev-tools cmake ninja-build xz-utils
    wine wine64 xvfb xauth xdotool x11-utils
    nsis zip unzip icoutils python3 iproute2 util-linux
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) == 0 ]] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
