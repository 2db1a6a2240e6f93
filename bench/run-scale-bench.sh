#!/usr/bin/env bash
# How nq48ctl search copes with many units, inside namespace labs of its own (needs root):
#   a  NQ48_SCALE_UNITS simulated units (default 1000) on the PC's segment, a default search
#   b  the same with NQ48_SCALE_LOSS (default 0.1) of the port-5003 datagrams dropped in the
#      device namespace, each way
#   c  a /24 of units behind a router (10.49.0.2 to .253), swept by unicast with
#      nq48ctl search --target 10.49.0.0/24 at the tool's default rate
# Prints the units found, the wall times and what the simulator received. Parts the tool
# under test cannot do yet are named as such, not measured.
#
#   bench/run-scale-bench.sh            all three
#   bench/run-scale-bench.sh a c        some of them
#   NQ48_BUILD_DIR  build folder (default: build)
#   NQ48_JOBS       parallel build jobs (default: all cores)
#   NQ48_CTL        the nq48ctl under test (default: BUILD/src/ctl/nq48ctl)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${NQ48_BUILD_DIR:-$root/build}
[[ $build == /* ]] || build=$root/$build
units=${NQ48_SCALE_UNITS:-1000}
loss=${NQ48_SCALE_LOSS:-0.1}
ctl=${NQ48_CTL:-$build/src/ctl/nq48ctl}
[[ $ctl == /* ]] || ctl=$PWD/$ctl

parts=("$@")
[[ ${#parts[@]} -gt 0 ]] || parts=(a b c)
for part in "${parts[@]}"; do
    [[ $part == [abc] ]] || { echo "usage: $0 [a] [b] [c]" >&2; exit 2; }
done
[[ $units =~ ^[0-9]+$ && $units -ge 1 && $units -le 1020 ]] ||
    { echo "run-scale-bench: NQ48_SCALE_UNITS must be 1 to 1020 (one /22)" >&2; exit 2; }
[[ $loss =~ ^(0(\.[0-9]+)?|1(\.0+)?)$ ]] ||
    { echo "run-scale-bench: NQ48_SCALE_LOSS must be a fraction from 0 to 1" >&2; exit 2; }

if [[ ! -f $build/CMakeCache.txt ]]; then
    source "$root/scripts/build-common.sh"
    nq48_configure_plain "$build"
fi
cmake --build "$build" --parallel "${NQ48_JOBS:-$(nproc)}" --target nq48-sim nq48ctl

# Everything below runs inside a lab; these helpers are exported into it.

ip_to_int() {
    local IFS=. a b c d
    read -r a b c d <<<"$1"
    echo $(((a << 24) | (b << 16) | (c << 8) | d))
}

int_to_ip() {
    echo "$(($1 >> 24 & 255)).$(($1 >> 16 & 255)).$(($1 >> 8 & 255)).$(($1 & 255))"
}

# The device namespace owns COUNT addresses from FIRST through local routes ("AnyIP")
# that cover exactly that range, so the PC's and the router's addresses stay outside.
own_addresses() {
    local next end bits
    next=$(ip_to_int "$1")
    end=$((next + $2))
    while ((next < end)); do
        bits=0
        while ((bits < 32 && (next & ((1 << (bits + 1)) - 1)) == 0 &&
            next + (1 << (bits + 1)) <= end)); do
            bits=$((bits + 1))
        done
        ip -n "$NQ48_NETNS_DEV" route replace local "$(int_to_ip "$next")/$((32 - bits))" dev lo
        next=$((next + (1 << bits)))
    done
}

# The same rule as NetLab::dropUdp5003 of the tests.
drop_udp_5003() {
    local ns=$1 share hook script
    share=$(awk -v f="$2" 'BEGIN { printf "%d", f * 10000 + 0.5 }')
    script="add table inet nq48_loss; add chain inet nq48_loss lose;"
    script+=" add rule inet nq48_loss lose numgen random mod 10000 < $share counter drop;"
    for hook in input output forward; do
        script+=" add chain inet nq48_loss $hook { type filter hook $hook priority 0; policy accept; };"
        script+=" add rule inet nq48_loss $hook udp dport 5003 goto lose;"
        script+=" add rule inet nq48_loss $hook udp sport 5003 goto lose;"
    done
    ip netns exec "$ns" nft "$script"
}

now_ms() { date +%s%3N; }

# Starts the simulator in the device namespace; SIM_PID is its process.
start_sim() {
    local log=$1
    shift
    coproc SIM { exec ip netns exec "$NQ48_NETNS_DEV" "$build/sim/nq48-sim" --log "$log" "$@"; }
    local ready=""
    read -r -t 30 ready <&"${SIM[0]}" || true
    if [[ $ready != READY ]]; then
        echo "run-scale-bench: the simulator did not start" >&2
        return 1
    fi
}

stop_sim() {
    kill "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
}

# nq48ctl with a throwaway settings store (the tool's defaults) and a blank password;
# sets CTL_STATUS and CTL_MS, output in $work/out.json and $work/err.txt.
run_ctl() {
    local start
    start=$(now_ms)
    CTL_STATUS=0
    env HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_RUNTIME_DIR="$work/home/run" \
        XDG_CACHE_HOME="$work/home/cache" TMPDIR="$work/home/tmp" NQ48_SEARCH_PASSWORD= \
        "$ctl" "$@" </dev/null >"$work/out.json" 2>"$work/err.txt" ||
        CTL_STATUS=$?
    CTL_MS=$(($(now_ms) - start))
    CTL_START=$start
}

found_units() {
    grep -o '"macAddress": *"[^"]*"' "$work/out.json" | sort -u | wc -l
}

ctl_failed_note() {
    if [[ $CTL_STATUS != 0 ]]; then
        echo "  nq48ctl exit status $CTL_STATUS: $(tail -n 3 "$work/err.txt" | tr '\n' ' ')"
    fi
}

# The times (ms) of the simulator's FOND log lines that match PATTERN, in order.
fond_times() {
    grep '"tag":"FOND"' "$1" | grep "$2" | sed -n 's/.*"time":\([0-9]*\).*/\1/p' | sort -n
}

make_work() {
    work=$(mktemp -d)
    mkdir -p "$work/home/config" "$work/home/run" "$work/home/tmp" "$work/home/cache"
    chmod 700 "$work/home/run"
}

# a and b: the units and the PC on one /22, nothing else on the link.
segment() {
    local units=$1 loss=$2 part=$3
    make_work
    ip addr del 10.48.0.1/24 dev "$NQ48_PC_IF"
    ip -n "$NQ48_NETNS_DEV" addr del 10.48.0.2/24 dev "$NQ48_DEV_IF"
    ip addr add 10.50.0.1/22 dev "$NQ48_PC_IF"
    ip -n "$NQ48_NETNS_DEV" addr add 10.50.0.2/22 dev "$NQ48_DEV_IF"
    ((units > 1)) && own_addresses 10.50.0.3 $((units - 1))
    if [[ $part == b ]]; then
        if ! command -v nft >/dev/null; then
            echo "(b) not measured: nft is missing (Debian's nftables; scripts/install-deps.sh)"
            rm -rf "$work"
            return 0
        fi
        drop_udp_5003 "$NQ48_NETNS_DEV" "$loss"
    fi
    local start up
    start=$(now_ms)
    start_sim "$work/sim.jsonl" --device "mac=02:50:00:00:00:01,ip=10.50.0.2,count=$units" ||
        { rm -rf "$work"; return 1; }
    up=$(($(now_ms) - start))
    run_ctl search --json
    stop_sim
    local found
    found=$(found_units)
    if [[ $part == a ]]; then
        echo "(a) $units units on one segment, nq48ctl search --json, default settings"
    else
        echo "(b) the same with $loss of the port-5003 datagrams dropped each way in the device namespace"
    fi
    echo "  simulator up with $units units in $up ms"
    echo "  units found     $found of $units ($(awk -v f="$found" -v n="$units" \
        'BEGIN { printf "%.2f", 100 * f / n }') %)"
    echo "  wall time       $CTL_MS ms (the whole nq48ctl run)"
    echo "  search requests the simulator received: $(fond_times "$work/sim.jsonl" . | wc -l)"
    if [[ $part == b ]]; then
        echo "  goal: at least 99.9 % found: $(awk -v f="$found" -v n="$units" \
            'BEGIN { print (1000 * f >= 999 * n) ? "met" : "NOT met" }')"
        echo "  datagrams the loss rule dropped: $(ip netns exec "$NQ48_NETNS_DEV" nft list chain \
            inet nq48_loss lose | sed -n 's/.*counter packets \([0-9]*\).*/\1/p')"
    fi
    ctl_failed_note
    if ((found == 16 && units > 16)); then
        echo "  the search stopped at 16 units: the nq48ctl under test still caps a search"
    fi
    rm -rf "$work"
}

# c: a /24 behind the router, swept by unicast.
routed() {
    make_work
    local first=10.49.0.2 count=252
    if ! "$ctl" --help 2>/dev/null | grep -q -- '--target'; then
        echo "(c) not measured: the nq48ctl under test has no --target option yet"
        rm -rf "$work"
        return 0
    fi
    own_addresses 10.49.0.3 $((count - 1))
    start_sim "$work/sim.jsonl" --device "mac=02:49:00:00:00:01,ip=$first,count=$count" ||
        { rm -rf "$work"; return 1; }
    run_ctl search --json --target 10.49.0.0/24
    stop_sim
    local found times n span reached
    found=$(found_units)
    times=$(fond_times "$work/sim.jsonl" '"broadcast":false')
    n=$(grep -c . <<<"$times" || true)
    reached=$(grep '"tag":"FOND"' "$work/sim.jsonl" | grep -o '"to":"[^"]*"' | sort -u | wc -l)
    echo "(c) $count units behind a router, nq48ctl search --json --target 10.49.0.0/24"
    echo "  units found     $found of $count ($(awk -v f="$found" -v n="$count" \
        'BEGIN { printf "%.2f", 100 * f / n }') %)"
    echo "  wall time       $CTL_MS ms (the whole nq48ctl run)"
    if ((n > 0)); then
        span=$(($(tail -n 1 <<<"$times") - $(head -n 1 <<<"$times")))
        echo "  sweep           $n unicast requests reached units from $(($(head -n 1 \
            <<<"$times") - CTL_START)) ms after the start, over $span ms$( ((n > 1 && span > 0)) &&
            awk -v n="$n" -v s="$span" 'BEGIN { printf " (%.0f per second)", (n - 1) * 1000 / s }')"
        echo "  units reached   $reached, $(awk -v n="$n" -v r="$reached" \
            'BEGIN { printf "%.2f", n / r }') requests each (the sweep's requests to the" \
            "subnet's other addresses reach no unit and are not seen)"
    else
        echo "  sweep           no unicast request reached a unit"
    fi
    ctl_failed_note
    rm -rf "$work"
}

export build units loss ctl
export -f ip_to_int int_to_ip own_addresses drop_udp_5003 now_ms start_sim stop_sim run_ctl \
    found_units ctl_failed_note fond_times make_work segment routed

status=0
for part in "${parts[@]}"; do
    case $part in
        a | b)
            "$root/tests/netns/nq48-netns-run" --lab bash -c 'segment "$1" "$2" "$3"' segment \
                "$units" "$loss" "$part" || status=$?
            ;;
        c)
            "$root/tests/netns/nq48-netns-run" --lab --routed bash -c routed || status=$?
            ;;
    esac
done
exit $status
