#!/usr/bin/env bash
# Builds the tool and starts it. NQ48_JOBS: parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "${NQ48_JOBS:-$(nproc)}" --target NQ48ConfigTool
exec build/src/gui/NQ48ConfigTool
