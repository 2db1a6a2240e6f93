#!/usr/bin/env bash
# Builds the Debian package of the tool and nq48ctl in the plain build folder, which the
# suite of scripts/test.sh uses too (the same binaries, with the hardening flags of
# Debian's own packages), and beside it the Ansible collection pluvo_systems.nq48
# (ansible-galaxy collection build), and prints their paths.
#
#   NQ48_PACKAGE_DIR  build folder (default: build)
#   NQ48_JOBS         parallel build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-common.sh

scripts/install-deps.sh --packaging

build=${NQ48_PACKAGE_DIR:-build}
# The packaging test of this build checks the package made here.
nq48_configure_plain "$build" -DNQ48_PACKAGE_DIR="$(realpath -m "$build")"
cmake --build "$build" --parallel "${NQ48_JOBS:-$(nproc)}"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >/dev/null)
rm -f "$build"/pluvo_systems-nq48-*.tar.gz
# ansible-galaxy's cache and temporary files stay in the build folder, not ~/.ansible.
mkdir -p "$build/ansible-galaxy"
HOME="$(realpath "$build/ansible-galaxy")" \
    ansible-galaxy collection build ansible/ansible_collections/pluvo_systems/nq48 \
    --output-path "$build" >/dev/null
ls "$(realpath "$build")"/*.deb "$(realpath "$build")"/pluvo_systems-nq48-*.tar.gz
