#!/usr/bin/env bash
# Builds the Debian package of the tool and nq48ctl into BUILD/ (default build-package)
# and prints its path. The build folder is separate from the development build and
# has no tests in it.
#
#   NQ48_PACKAGE_DIR  build folder (default: build-package)
#   NQ48_JOBS         parallel build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --packaging

build=${NQ48_PACKAGE_DIR:-build-package}
# The hardening flags of Debian's own packages.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNQ48_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" --parallel "${NQ48_JOBS:-$(nproc)}"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$(realpath "$build")"/*.deb
