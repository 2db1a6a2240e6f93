#!/usr/bin/env bash
# Prepares, once, what the Windows build and its tests need, in a cache folder outside the
# checkout that later runs reuse (${XDG_CACHE_HOME:-~/.cache}/nq48-windows, or NQ48_WINDOWS_CACHE):
#   qt6-mingw/             Qt 6.4.2 qtbase for Windows x86_64 (MinGW-w64, posix threads)
#   wineprefix-template/   a booted 64-bit Wine prefix that each test run copies
# Qt comes from the ready copy in ../shared/windows/ beside the checkout, or beside the
# checkout it was cloned from, when it is there (NQ48_QT_TARBALL names another), and is
# otherwise built from Debian's own qt6-base source package (about 30 minutes on 2 cores;
# NQ48_QT_FROM_SOURCE=1 forces it). Needs root for apt.
set -euo pipefail
source "$(dirname "$0")/windows-common.sh"
cd "$nq48_root"

scripts/windows-deps.sh
mkdir -p "$nq48_cache"
exec 9>"$nq48_cache/.lock"
flock 9

qt_version=6.4.2
qt_options=(
    -xplatform win32-g++ -device-option CROSS_COMPILE=$nq48_mingw_triple- -qt-host-path /usr
    -release -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -no-feature-sql
    -qt-zlib -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz -qt-pcre -no-fontconfig
    -no-pkg-config
    # Debian's source leaves out the tablet (wintab) header.
    -no-feature-tabletevent
)

host_qt_version() {
    dpkg-query -W -f='${Version}' qt6-base-dev-tools 2>/dev/null | sed 's/+.*//; s/^[0-9]*://'
}

unpack_ready_qt() {
    local tarball=$1 sums staging
    sums=$(dirname "$tarball")/SHA256SUMS
    if [[ -f $sums ]] && grep -q " $(basename "$tarball")\$" "$sums"; then
        (cd "$(dirname "$tarball")" && grep " $(basename "$tarball")\$" SHA256SUMS | sha256sum -c --quiet -) ||
            { echo "windows-toolchain: $tarball does not match its SHA256SUMS" >&2; return 1; }
    fi
    staging=$(mktemp -d "$nq48_cache/qt-unpack.XXXXXX")
    tar xf "$tarball" -C "$staging"
    [[ -x $staging/qt6-mingw/bin/qt-cmake && -f $staging/qt6-mingw/bin/Qt6Core.dll ]] ||
        { echo "windows-toolchain: $tarball holds no qt6-mingw tree" >&2; rm -rf "$staging"; return 1; }
    rm -rf "$nq48_qt"
    mv "$staging/qt6-mingw" "$nq48_qt"
    rmdir "$staging"
    echo "ready copy $(basename "$tarball")" >"$nq48_qt/.nq48-ready"
}

# deb-src entries for the suites this machine already uses, deb822 or one-line style.
add_deb_src() {
    local list=/etc/apt/sources.list.d/nq48-deb-src
    if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$list.sources"
    elif [[ -f /etc/apt/sources.list ]]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$list.list"
    fi
    apt-get update -q >/dev/null
}

build_qt_from_source() {
    local work src jobs=${NQ48_JOBS:-2}
    [[ $(id -u) == 0 ]] || { echo "windows-toolchain: building Qt from source needs root (apt-get source)" >&2; return 1; }
    [[ $(host_qt_version) == "$qt_version" ]] ||
        { echo "windows-toolchain: the host tools must be qt6-base-dev-tools $qt_version" >&2; return 1; }
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends dpkg-dev >/dev/null
    add_deb_src
    work=$(mktemp -d "$nq48_cache/qt-build.XXXXXX")
    echo "windows-toolchain: building Qt $qt_version for Windows from source in $work (about 30 min)"
    (cd "$work" && apt-get source --download-only "qt6-base=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)" >/dev/null)
    tar xf "$work"/qt6-base_*.orig.tar.xz -C "$work"
    src=$(echo "$work"/qtbase-everywhere-src-*)
    mkdir "$work/build"
    (cd "$work/build" &&
        "$src/configure" "${qt_options[@]}" -prefix "$nq48_qt.new" -- \
            -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
            -DCMAKE_TOOLCHAIN_FILE="$nq48_root/cmake/mingw-w64-x86_64.cmake" >configure.log &&
        cmake --build . --parallel "$jobs" >build.log &&
        cmake --install . >install.log) ||
        { echo "windows-toolchain: the Qt build failed; logs in $work/build" >&2; return 1; }
    rm -rf "$nq48_qt"
    mv "$nq48_qt.new" "$nq48_qt"
    echo "built from source" >"$nq48_qt/.nq48-ready"
    rm -rf "$work"
}

# The ready copy: NQ48_QT_TARBALL, or shared/windows/ beside the checkout, or beside the
# checkout that this one was cloned from (a CI clone in a folder of its own).
ready_qt_tarball() {
    local name=qt-$qt_version-mingw64.tar.xz origin
    if [[ -n ${NQ48_QT_TARBALL:-} ]]; then
        echo "$NQ48_QT_TARBALL"
        return
    fi
    origin=$(git -C "$nq48_root" remote get-url origin 2>/dev/null || true)
    for folder in "$nq48_root/.." ${origin:+"$origin/.."}; do
        if [[ -f $folder/shared/windows/$name ]]; then
            echo "$folder/shared/windows/$name"
            return
        fi
    done
}

prepare_qt() {
    [[ -f $nq48_qt/.nq48-ready ]] && return 0
    local tarball start
    tarball=$(ready_qt_tarball)
    start=$(nq48_seconds)
    if [[ ${NQ48_QT_FROM_SOURCE:-0} != 1 && -n $tarball && -f $tarball ]]; then
        unpack_ready_qt "$tarball"
    else
        build_qt_from_source
    fi
    echo "windows-toolchain: Qt ready in $nq48_qt ($(cat "$nq48_qt/.nq48-ready"), $(nq48_elapsed "$start") s)"
}

# A booted prefix, booted inside a network namespace of its own like every Wine run here.
# Crashes end the program instead of opening the debugger's dialog. The test displays have
# no window manager: Wine, which leaves managed windows to one, would wait 2 s for it at
# each window that hides (a dialog that closes), so Wine places the windows itself.
# A template of an older version is made again.
wine_template_version=2
prepare_wine_template() {
    [[ -f $nq48_wine_template/.nq48-ready &&
        $(head -n1 "$nq48_wine_template/.nq48-ready") == "version $wine_template_version" ]] && return 0
    local start staging
    start=$(nq48_seconds)
    staging=$(mktemp -d "$nq48_cache/wineprefix.XXXXXX")
    nq48_wine_env
    WINEPREFIX=$staging tests/netns/nq48-netns-run sh -c '
        wineboot -i &&
        wine reg add "HKCU\Software\Wine\WineDbg" /v ShowCrashDialog /t REG_DWORD /d 0 /f &&
        wine reg add "HKCU\Software\Wine\X11 Driver" /v Managed /t REG_SZ /d N /f &&
        wineserver -w' >/dev/null 2>&1 ||
        { echo "windows-toolchain: wineboot failed in $staging" >&2; return 1; }
    rm -rf "$nq48_wine_template"
    mv "$staging" "$nq48_wine_template"
    { echo "version $wine_template_version"; date; } >"$nq48_wine_template/.nq48-ready"
    echo "windows-toolchain: Wine prefix template ready ($(nq48_elapsed "$start") s)"
}

prepare_qt
prepare_wine_template
