#!/usr/bin/env bash
# Runs nq48-bench-search inside the namespace lab: the simulator plays two units in
# the "device" namespace and the benchmark searches from the "pc" namespace.
#   NQ48_BUILD_DIR  build folder (default: build)
#   NQ48_JOBS       parallel build jobs (default: all cores)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NQ48_BUILD_DIR:-$root/build}
[[ $build == /* ]] || build=$root/$build

if [[ ! -f $build/CMakeCache.txt ]]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --parallel "${NQ48_JOBS:-$(nproc)}" --target nq48-sim nq48-bench-search

# The part that runs inside the lab.
lab() {
    local build=$1 log
    log=$(mktemp -d)
    ip -n "$NQ48_NETNS_DEV" addr add 10.48.0.3/24 dev "$NQ48_DEV_IF"
    coproc SIM {
        exec ip netns exec "$NQ48_NETNS_DEV" "$build/sim/nq48-sim" --log "$log/sim.jsonl" \
            --device "mac=02:00:00:00:00:01,ip=$NQ48_DEV_ADDR" \
            --device "mac=02:00:00:00:00:02,ip=10.48.0.3"
    }
    local ready=""
    read -r -t 10 ready <&"${SIM[0]}" || true
    if [[ $ready != READY ]]; then
        echo "run-search-bench: the simulator did not start" >&2
        return 1
    fi
    local status=0
    "$build/bench/nq48-bench-search" --host "$NQ48_PC_ADDR" || status=$?
    echo "requests the simulator received: $(grep -c '"tag":"FOND"' "$log/sim.jsonl")"
    kill "$SIM_PID" 2>/dev/null
    wait "$SIM_PID" 2>/dev/null || true
    rm -rf "$log"
    return $status
}
export -f lab
exec "$root/tests/netns/nq48-netns-run" --lab bash -c 'lab "$1"' lab "$build"
