#!/usr/bin/env bash
# Builds the tool and starts it. NQ48_JOBS: parallel build jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-common.sh
scripts/install-deps.sh
[[ -f build/CMakeCache.txt ]] || nq48_configure_plain build
cmake --build build --parallel "${NQ48_JOBS:-$(nproc)}" --target NQ48ConfigTool
exec build/src/gui/NQ48ConfigTool
