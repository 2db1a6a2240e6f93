#!/usr/bin/env bash
# Runs nq48-bench-startup in a network namespace of its own (loopback only), then,
# when strace is installed, counts the disk syncs of one tool start on a normal store.
#   NQ48_BUILD_DIR  build folder (default: build)
#   NQ48_JOBS       parallel build jobs (default: all cores)
#   NQ48_RUNS       paired runs (default: 21)
#   NQ48_LANGS      the tool's languages, one benchmark each (default: "ja en")
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NQ48_BUILD_DIR:-$root/build}
[[ $build == /* ]] || build=$root/$build

# The part that runs inside the namespace.
if [[ ${1:-} == --isolated ]]; then
    runs=${NQ48_RUNS:-21}
    status=0
    for language in ${NQ48_LANGS:-ja en}; do
        "$build/bench/nq48-bench-startup" --runs "$runs" --lang "$language" \
            --tool "$build/src/gui/NQ48ConfigTool" \
            --reference "$build/bench/nq48-startup-reference" || status=$?
    done
    if command -v strace >/dev/null; then
        tmp=$(mktemp -d)
        mkdir -m 700 "$tmp/config" "$tmp/tmp" "$tmp/runtime"
        tool() {
            env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen HOME="$tmp" \
                XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache" \
                XDG_RUNTIME_DIR="$tmp/runtime" TMPDIR="$tmp/tmp" \
                NQ48_EXIT_AFTER_FIRST_PAINT="$tmp/first-paint" "$@"
        }
        tool "$build/src/gui/NQ48ConfigTool"
        tool strace -f -qq -y -o "$tmp/strace" -e trace=fsync,fdatasync,sync_file_range \
            "$build/src/gui/NQ48ConfigTool"
        # The single-instance lock lives in the runtime folder (a RAM disk on a desktop).
        store=$(grep -c "<$tmp/config/" "$tmp/strace" || true)
        others=$(($(grep -c sync "$tmp/strace" || true) - store))
        echo "disk syncs of one start on a normal store: $store of the settings store," \
            "$others elsewhere ($(grep sync "$tmp/strace" | grep -v "<$tmp/config/" |
                sed -n 's/.*<\(.*\)>.*/\1/p' | xargs -r -n1 basename | sort -u | xargs))"
        rm -rf "$tmp"
    fi
    exit $status
fi

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel "${NQ48_JOBS:-$(nproc)}" --target nq48-bench-startup

exec "$root/tests/netns/nq48-netns-run" "$0" --isolated
