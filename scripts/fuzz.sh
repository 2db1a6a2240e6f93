#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for SECONDS, two at a time, from the seed
# corpus in tests/fuzz-corpus/TARGET. New inputs go to build-fuzz/corpus, findings to
# build-fuzz/findings. Fails when a target finds anything. Each run is inside a network
# namespace of its own, though no target opens a socket.
#
#   scripts/fuzz.sh SECONDS [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-common.sh

seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
[[ $seconds =~ ^[0-9]+$ ]] || { echo "scripts/fuzz.sh: SECONDS must be a number" >&2; exit 2; }

scripts/install-deps.sh --fuzz

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${nq48_launcher[@]}" \
    -DCMAKE_CXX_COMPILER=clang++ -DNQ48_FUZZ=ON -DNQ48_SANITIZE=ON -DNQ48_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --parallel 2 --target nq48_fuzz

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
    mapfile -t targets < <(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
fi
mkdir -p "$build/logs" "$build/findings"

run_one() {
    local target=$1 seconds=$2 build=$3
    mkdir -p "$build/corpus/$target" "$build/findings/$target"
    # -timeout: an input that takes seconds is a finding (a hang), not slowness.
    nice -n 19 tests/netns/nq48-netns-run "$build/fuzz/$target" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$build/findings/$target/" \
        "$build/corpus/$target" "tests/fuzz-corpus/$target" >"$build/logs/$target.log" 2>&1
    local status=$?
    local runs rate
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/logs/$target.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$build/logs/$target.log")
    printf '%-24s %12s runs %8s exec/s %6s s  %s\n' "$target" "${runs:-?}" "${rate:-?}" \
        "$seconds" "$([[ $status == 0 ]] && echo ok || echo "FAILED (see $build/logs/$target.log)")"
    return $status
}
export -f run_one
# Leaks inside system libraries (fontconfig) are not findings.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0

# Two at a time: the machine has two cores.
printf '%s\n' "${targets[@]}" |
    xargs -P 2 -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$build"
