#!/usr/bin/env bash
# Builds the tool and runs every test. NQ48_SANITIZE=1 builds and tests with
# AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of its own.
# NQ48_JOBS: parallel build jobs and tests (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --packaging

if [[ ${NQ48_SANITIZE:-0} == 1 ]]; then
    build=build-sanitize
    options=(-DCMAKE_BUILD_TYPE=Debug -DNQ48_SANITIZE=ON)
else
    build=build
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi

cmake -S . -B "$build" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build" --parallel "${NQ48_JOBS:-$(nproc)}"
ctest --test-dir "$build" --output-on-failure --parallel "${NQ48_JOBS:-$(nproc)}"
