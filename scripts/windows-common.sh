# Shared by the windows-*.sh scripts (sourced): where the Windows toolchain, the Wine prefix
# template and the Windows build live. NQ48_WINDOWS_CACHE moves the cache, NQ48_WIN_BUILD_DIR
# the build folder.
# shellcheck shell=bash
source "$(dirname "${BASH_SOURCE[0]}")/build-common.sh"
nq48_cache=${NQ48_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/nq48-windows}
nq48_qt=$nq48_cache/qt6-mingw
nq48_wine_template=$nq48_cache/wineprefix-template
nq48_win_build=${NQ48_WIN_BUILD_DIR:-$nq48_root/build-windows}
[[ $nq48_win_build == /* ]] || nq48_win_build=$nq48_root/$nq48_win_build
nq48_mingw_triple=x86_64-w64-mingw32
# The MinGW runtime that the Qt DLLs and the programs need beside them.
nq48_mingw_runtime=(
    "/usr/lib/gcc/$nq48_mingw_triple/12-posix/libstdc++-6.dll"
    "/usr/lib/gcc/$nq48_mingw_triple/12-posix/libgcc_s_seh-1.dll"
    "/usr/$nq48_mingw_triple/lib/libwinpthread-1.dll"
)

# Qt's Japanese translation for the Windows programs: the Qt tree's own if it has one,
# else Debian's (qt6-translations-l10n).
nq48_qtbase_ja() {
    local file
    for file in "$nq48_qt/translations/qtbase_ja.qm" /usr/share/qt6/translations/qtbase_ja.qm; do
        [[ -f $file ]] && { echo "$file"; return 0; }
    done
    echo "windows: qtbase_ja.qm not found (install qt6-translations-l10n)" >&2
    return 1
}

nq48_seconds() { date +%s; }
nq48_elapsed() { echo $(($(date +%s) - $1)); }

# Wine without dialogs or debug chatter: no Mono or Gecko installer, no menu entries.
nq48_wine_env() {
    export WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
    export WINEARCH=win64
}
