#!/usr/bin/env bash
# Packs the runnable folder of scripts/windows-build.sh into
#   build-windows/NQ48ConfigTool-<version>-setup.exe   NSIS installer (makensis)
#   build-windows/NQ48ConfigTool-<version>-portable.zip
# and, with --check, tries the installer under Wine inside a network namespace of its own
# (needs root): silent install, the installed tool's window and start-up settings, silent
# uninstall that keeps the user's settings (tests/wine/installed-tool-check).
set -euo pipefail
source "$(dirname "$0")/windows-common.sh"
cd "$nq48_root"

check=0
[[ ${1:-} == --check ]] && check=1
dist=$nq48_win_build/dist/NQ48ConfigTool
[[ -f $dist/NQ48ConfigTool.exe ]] || { echo "windows-package: run scripts/windows-build.sh first" >&2; exit 2; }
scripts/windows-deps.sh
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$nq48_win_build/CMakeCache.txt")
[[ -n $version ]] || { echo "windows-package: no project version in $nq48_win_build" >&2; exit 1; }

start=$(nq48_seconds)
setup=$nq48_win_build/NQ48ConfigTool-$version-setup.exe
makensis -V2 -DVERSION="$version" -DDIST="$dist" -DICON="$nq48_root/src/gui/res/NQ48ConfigTool.ico" \
    -DOUTFILE="$setup" packaging/windows/NQ48ConfigTool.nsi
portable=$nq48_win_build/NQ48ConfigTool-$version-portable.zip
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
cp -r "$dist" "$staging/NQ48ConfigTool-$version"
rm -f "$staging/NQ48ConfigTool-$version/nq48-sim.exe"
rm -f "$portable"
(cd "$staging" && zip -qr9 "$portable" "NQ48ConfigTool-$version")
echo "windows-package: $(basename "$setup") ($(du -h "$setup" | cut -f1)), $(basename "$portable")" \
    "($(du -h "$portable" | cut -f1)) in $(nq48_elapsed "$start") s"

if [[ $check == 1 ]]; then
    start=$(nq48_seconds)
    NQ48_QT_DIR=$nq48_qt NQ48_WINE_TEMPLATE=$nq48_wine_template \
        tests/netns/nq48-netns-run tests/wine/nq48-wine-run --shell tests/wine/installed-tool-check \
        "$setup" "$version" "$nq48_win_build/installed-tool.png"
    echo "windows-package: installer checked under Wine in $(nq48_elapsed "$start") s"
fi
