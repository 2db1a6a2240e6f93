#!/usr/bin/env bash
# Installs, on Debian 12, the packages that building, running and testing the tool
# need; does nothing when they are all present. On top of those, in one installation:
#   --packaging  what scripts/package.sh and the package checks need
#   --fuzz       what scripts/fuzz.sh needs (clang and its libFuzzer runtime)
#   --windows    what the Windows build, its tests under Wine and the installer need
#                (64-bit only: no i386 architecture is added)
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache dpkg-dev
    qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev libgl-dev qt6-qpa-plugins
    qtkeychain-qt6-dev qt6-translations-l10n qt6-l10n-tools
    fonts-vlgothic fonts-inconsolata fontconfig
    iproute2 util-linux nftables
    gnome-keyring libsecret-1-0 dbus-daemon dbus-bin
    tshark tcpdump
    ansible-core pyflakes3 pycodestyle
)
for option in "$@"; do
    case $option in
        --packaging) packages+=(file desktop-file-utils appstream lintian) ;;
        --fuzz) packages+=(clang libclang-rt-14-dev) ;;
        --windows)
            packages+=(
                g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 xz-utils
                wine wine64 xvfb xauth xdotool x11-utils
                nsis zip unzip icoutils python3
            ) ;;
        *) echo "usage: $0 [--packaging] [--fuzz] [--windows]" >&2; exit 2 ;;
    esac
done

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
        missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) != 0 ]]; then
    # Without sudo, or without a terminal to give it a password, say what to install.
    if ! command -v sudo >/dev/null || { ! sudo -n true 2>/dev/null && ! [[ -t 0 ]]; }; then
        cat >&2 <<MESSAGE
These packages are missing: ${missing[*]}
Install them as root, then run this command again:
    apt-get install ${missing[*]}
MESSAGE
        exit 1
    fi
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
# tshark would otherwise ask whether non-root users may capture.
echo "wireshark-common wireshark-common/install-setuid boolean false" |
    "${sudo[@]}" debconf-set-selections
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
