#!/usr/bin/env bash
# Builds the tool and runs every test. NQ48_SANITIZE=1 builds and tests with
# AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of its own.
# NQ48_JOBS: parallel build jobs and tests (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-common.sh

scripts/install-deps.sh --packaging

# The tests run in network namespaces of their own, which need root; without it every
# test would be skipped and the run would pass on nothing.
if [[ $(id -u) != 0 ]]; then
    echo "scripts/test.sh: the tests need root (network namespaces)" >&2
    exit 1
fi

if [[ ${NQ48_SANITIZE:-0} == 1 ]]; then
    build=build-sanitize
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DNQ48_SANITIZE=ON \
        "${nq48_launcher[@]}" >/dev/null
else
    build=build
    nq48_configure_plain "$build"
fi
cmake --build "$build" --parallel "${NQ48_JOBS:-$(nproc)}"
junit="$PWD/$build/ctest-results.xml"
ctest --test-dir "$build" --output-on-failure --parallel "${NQ48_JOBS:-$(nproc)}" \
    --output-junit "$junit"
# CTest counts a skipped test as passed; here it fails the run.
skipped=$(grep -o '<testcase name="[^"]*"[^>]*status="\(notrun\|disabled\)"' "$junit" || true)
if [[ -n $skipped ]]; then
    echo "scripts/test.sh: tests skipped:" >&2
    echo "$skipped" >&2
    exit 1
fi
