#!/usr/bin/env bash
# Builds the tool, nq48ctl and the simulator, then runs COMMAND (default: the tool)
# in the "pc" namespace of a namespace lab while nq48-sim plays two NQ48 units in
# the "device" namespace. Nothing reaches a real network interface. Needs root.
# In the lab, PATH starts with the folder of the built nq48ctl.
#
#   scripts/sim-lab.sh                                   the tool
#   scripts/sim-lab.sh nq48ctl search                    any command
#   scripts/sim-lab.sh bash                              a shell in the lab
#
# The simulator keeps the settings written to its units in NQ48_SIM_DIR/sim-state.json
# from one lab to the next; delete that file to start with factory units.
#
#   NQ48_BUILD_DIR  build folder (default: build)
#   NQ48_JOBS       parallel build jobs (default: all cores)
#   NQ48_SIM_DIR    where the simulator keeps its log and state (default: BUILD/sim-lab)
#   NQ48_SIM_ARGS   more simulator options, e.g. "--device mac=...,ip=10.48.0.4"
#                   (an address other than 10.48.0.2/3 must be added to veth-dev first)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${NQ48_BUILD_DIR:-$root/build}
[[ $build == /* ]] || build=$root/$build
simdir=${NQ48_SIM_DIR:-$build/sim-lab}

source scripts/build-common.sh
scripts/install-deps.sh
[[ -f $build/CMakeCache.txt ]] || nq48_configure_plain "$build"
targets=(nq48ctl nq48-sim)
if [[ $# -eq 0 ]]; then
    targets+=(NQ48ConfigTool)
    set -- "$build/src/gui/NQ48ConfigTool"
fi
cmake --build "$build" --parallel "${NQ48_JOBS:-$(nproc)}" --target "${targets[@]}"
mkdir -p "$simdir"

# The part that runs inside the lab, in the "pc" namespace.
lab() {
    local build=$1 simdir=$2
    shift 2
    ip -n "$NQ48_NETNS_DEV" addr add 10.48.0.3/24 dev "$NQ48_DEV_IF"
    # shellcheck disable=SC2086 # NQ48_SIM_ARGS is a list of options
    coproc SIM {
        exec ip netns exec "$NQ48_NETNS_DEV" "$build/sim/nq48-sim" \
            --log "$simdir/sim-log.jsonl" --state "$simdir/sim-state.json" \
            --device "mac=02:48:00:00:00:01,ip=$NQ48_DEV_ADDR,pins=1000" \
            --device "mac=02:48:00:00:00:02,ip=10.48.0.3,fw=1.20" ${NQ48_SIM_ARGS:-}
    }
    local ready=""
    read -r -t 10 ready <&"${SIM[0]}" || true
    if [[ $ready != READY ]]; then
        echo "sim-lab: the simulator did not start" >&2
        return 1
    fi
    echo "sim-lab: units 02:48:00:00:00:01 ($NQ48_DEV_ADDR) and 02:48:00:00:00:02 (10.48.0.3)," \
        "search password blank unless changed in $simdir/sim-state.json;" \
        "PC address $NQ48_PC_ADDR on $NQ48_PC_IF; simulator log $simdir/sim-log.jsonl" >&2
    export PATH="$build/src/ctl:$PATH"
    local status=0
    "$@" || status=$?
    kill "$SIM_PID" 2>/dev/null
    wait "$SIM_PID" 2>/dev/null || true
    return $status
}
export -f lab
exec tests/netns/nq48-netns-run --lab bash -c 'lab "$@"' lab "$build" "$simdir" "$@"
