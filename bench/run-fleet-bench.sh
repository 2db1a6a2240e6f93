#!/usr/bin/env bash
# Firmware to many units at once, inside a namespace lab of its own (needs root): the time
# of one unit against that of NQ48_FLEET_UNITS (default 32) with nq48ctl firmware --all,
# every stream at once, a NQ48_FLEET_IMAGE_KIB (default 1024) KiB image. The search before
# runs one short cycle, so the figures are the transfers' and the read-back's.
#   NQ48_BUILD_DIR  build folder (default: build)
#   NQ48_JOBS       parallel build jobs (default: all cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NQ48_BUILD_DIR:-$root/build}
[[ $build == /* ]] || build=$root/$build
units=${NQ48_FLEET_UNITS:-32}
kib=${NQ48_FLEET_IMAGE_KIB:-1024}
[[ $units =~ ^[0-9]+$ && $units -ge 1 && $units -le 64 ]] ||
    { echo "run-fleet-bench: NQ48_FLEET_UNITS must be 1 to 64" >&2; exit 2; }
[[ $kib =~ ^[0-9]+$ && $kib -ge 1 && $kib -le 65536 ]] ||
    { echo "run-fleet-bench: NQ48_FLEET_IMAGE_KIB must be 1 to 65536" >&2; exit 2; }

if [[ ! -f $build/CMakeCache.txt ]]; then
    source "$root/scripts/build-common.sh"
    nq48_configure_plain "$build"
fi
cmake --build "$build" --parallel "${NQ48_JOBS:-$(nproc)}" --target nq48-sim nq48ctl

inside() {
    set -euo pipefail
    local work ctl=$build/src/ctl/nq48ctl
    work=$(mktemp -d)
    trap "rm -rf '$work'" EXIT
    mkdir -p "$work/home/config" "$work/home/run" "$work/home/tmp" "$work/home/cache"
    chmod 700 "$work/home/run"
    "$root/scripts/make-firmware.sh" "$work/image.bin" $((kib * 1024)) >/dev/null
    # The units' addresses 10.48.0.100 on, owned by the device namespace as local routes.
    local n
    for ((n = 0; n < units; n++)); do
        ip -n "$NQ48_NETNS_DEV" route replace local "10.48.0.$((100 + n))/32" dev lo
    done
    ip netns exec "$NQ48_NETNS_DEV" "$build/sim/nq48-sim" --log "$work/sim.jsonl" \
        --device "mac=02:48:00:00:01:00,ip=10.48.0.100,count=$units" >"$work/sim.out" 2>&1 &
    local sim=$!
    for _ in $(seq 100); do grep -q READY "$work/sim.out" 2>/dev/null && break; sleep 0.05; done
    run() {
        local start=$(date +%s%3N) status=0
        env HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work/home/run" \
            XDG_CACHE_HOME="$work/home/cache" TMPDIR="$work/home/tmp" NQ48_SEARCH_PASSWORD= \
            "$ctl" --send-count 1 "$@" firmware "$work/image.bin" </dev/null >"$work/out.txt" \
            2>"$work/err.txt" || status=$?
        RUN_MS=$(($(date +%s%3N) - start))
        RUN_OK=$(grep -c ' ok' "$work/out.txt" || true)
        [[ $status == 0 ]] || echo "  nq48ctl exit status $status: $(tail -n 2 "$work/err.txt" | tr '\n' ' ')"
    }
    echo "firmware of $kib KiB, nq48ctl firmware (one search cycle before it)"
    run --mac 02:48:00:00:01:00
    local one=$RUN_MS
    echo "  one unit            $one ms"
    run --all --parallel "$units"
    local many=$RUN_MS
    echo "  $units units at once    $many ms, $RUN_OK reported ok"
    echo "  ratio               $(awk -v m="$many" -v o="$one" 'BEGIN { printf "%.2f", m / o }') (goal: at most 1.3)"
    kill "$sim" 2>/dev/null || true
    wait "$sim" 2>/dev/null || true
}
export -f inside
export root build units kib
exec "$root/tests/netns/nq48-netns-run" --lab bash -c inside
