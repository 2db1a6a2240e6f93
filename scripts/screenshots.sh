#!/usr/bin/env bash
# Renders every window of the tool to PNG files under <build>/screenshots/ for review, in
# Japanese at the display scales 1, 1.25, 1.5 and 2, and in English (screenshots/en/) at 1
# and 1.5:
# offscreen, on fixture devices and adapters, with the settings store in a throwaway
# folder and inside a network namespace of its own (nothing can reach the network).
# NQ48_BUILD_DIR picks the build folder (default: build); NQ48_JOBS the parallel build
# jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-common.sh
scripts/install-deps.sh

build=${NQ48_BUILD_DIR:-build}
[[ -f $build/CMakeCache.txt ]] || nq48_configure_plain "$build"
cmake --build "$build" --parallel "${NQ48_JOBS:-$(nproc)}" --target nq48-screenshots

home=$(mktemp -d "${TMPDIR:-/tmp}/nq48-screenshots.XXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/tmp"
mkdir -m 700 "$home/run"

# Scale 1 in screenshots/, the others in screenshots/x<scale>/: nothing may be clipped,
# wrapped or lose its border at any of them.
out=$(realpath "$build")/screenshots
for run in "ja 1" "ja 1.25" "ja 1.5" "ja 2" "en 1" "en 1.5"; do
    read -r language scale <<<"$run"
    folder=$out
    [[ $language == ja ]] || folder=$out/$language
    [[ $scale == 1 ]] || folder=$folder/x$scale
    env QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR="$scale" LC_ALL=C.UTF-8 HOME="$home" \
        XDG_CONFIG_HOME="$home/config" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/run" \
        tests/netns/nq48-netns-run "$build/tests/screenshots/nq48-screenshots" "$folder" "$language"
done
