#!/usr/bin/env bash
# Cross-builds the Windows programs and tests from Linux with MinGW-w64 and Qt for Windows
# (scripts/windows-toolchain.sh prepares both), then lays out a runnable folder:
#   build-windows/dist/NQ48ConfigTool/   NQ48ConfigTool.exe, nq48ctl.exe, nq48-sim.exe, the
#                                        Qt and MinGW runtime DLLs, platforms/ and styles/,
#                                        translations/qtbase_ja.qm
# NQ48_WIN_BUILD_DIR moves the build folder, NQ48_JOBS sets the parallel jobs (default 2).
set -euo pipefail
source "$(dirname "$0")/windows-common.sh"
cd "$nq48_root"

scripts/windows-toolchain.sh
start=$(nq48_seconds)
cmake -S . -B "$nq48_win_build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${nq48_launcher[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$nq48_qt/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$nq48_root/cmake/mingw-w64-x86_64.cmake" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)/cmake" \
    -DNQ48_WINE_TEMPLATE="$nq48_wine_template" \
    -DNQ48_HOST_BUILD_DIR="$nq48_root/build" >"$nq48_win_build.configure.log" 2>&1 ||
    { cat "$nq48_win_build.configure.log" >&2; exit 1; }
cmake --build "$nq48_win_build" --parallel "${NQ48_JOBS:-2}"

# The runnable folder, as windeployqt would lay it out.
dist=$nq48_win_build/dist/NQ48ConfigTool
rm -rf "$dist"
mkdir -p "$dist/platforms" "$dist/styles" "$dist/translations"
cp "$nq48_win_build/src/gui/NQ48ConfigTool.exe" "$nq48_win_build/src/ctl/nq48ctl.exe" \
    "$nq48_win_build/sim/nq48-sim.exe" "$dist/"
for module in Core Gui Widgets Network; do
    cp "$nq48_qt/bin/Qt6$module.dll" "$dist/"
done
for plugin in qwindows qminimal qoffscreen; do
    cp "$nq48_qt/plugins/platforms/$plugin.dll" "$dist/platforms/"
done
cp "$nq48_qt"/plugins/styles/*.dll "$dist/styles/"
cp "${nq48_mingw_runtime[@]}" "$dist/"
# Qt's own texts in Japanese, found beside the program. The Qt tree built from Debian's
# qt6-base source has no translations; Debian's qt6-translations-l10n, of the same Qt
# version family, has them.
cp "$(nq48_qtbase_ja)" "$dist/translations/"
$nq48_mingw_triple-strip --strip-unneeded "$dist"/*.exe "$dist"/*.dll "$dist"/*/*.dll
echo "windows-build: $dist ready ($(du -sh "$dist" | cut -f1)) in $(nq48_elapsed "$start") s"
