#!/usr/bin/env bash
# Runs the Windows build's tests (scripts/windows-build.sh) under Wine with CTest, each in
# network namespaces, a Wine prefix, a wineserver and an Xvfb display of its own
# (tests/wine/nq48-wine-run, through tests/netns/nq48-netns-run; needs root). The lab tests
# play the units with the Linux nq48-sim, built here in the Linux build folder.
# Tests that cannot run under Wine are listed below with the reason and reported as skipped;
# every QtTest skip inside a test is printed at the end.
#   NQ48_JOBS   tests run at once (default 2)
set -euo pipefail
source "$(dirname "$0")/windows-common.sh"
cd "$nq48_root"

[[ -f $nq48_win_build/CTestTestfile.cmake ]] ||
    { echo "windows-test: run scripts/windows-build.sh first" >&2; exit 2; }
scripts/windows-toolchain.sh
scripts/install-deps.sh

# Tests of the Linux build that have no Windows form, and why.
declare -A not_on_windows=(
    [tst_ansible_lab]="Linux only: the Ansible collection runs nq48ctl on Linux delegate hosts, installed from the .deb"
    [tst_ansible_sanity]="Linux only: the Ansible collection's sanity checks; nothing Windows in it"
    [tst_passwordvault_keyring]="Linux only: the vault against gnome-keyring over D-Bus; on Windows tst_passwordvault_wincred checks the vault against the Credential Manager"
    [tst_processhardening]="Unix only: core dumps off (RLIMIT_CORE, not dumpable); Windows writes no dump unless the user sets one up"
    [tst_singleinstance]="Unix only: a lock and socket in a folder that another Unix user could own; on Windows both live in the user's own session"
    [tst_translations]="the host's lupdate run over the sources and the .ts, which are the same for every platform; the Windows build's built-in English is checked by tst_windowtexts"
)
# Windows tests that Wine cannot run, and why.
declare -A not_under_wine=(
    [tst_dissector]="Linux only: runs tshark with the Wireshark dissector on captures; nothing Windows in it"
    [tst_nojapanesefont]="Wine answers the font question of a system without Japanese fonts differently (no message shown); to be made Windows-aware and tried on Windows"
    [tst_windowmetrics]="Wine maps MS Shell Dlg to a face without Japanese (Japanese Windows maps it to MS UI Gothic); to be tried on Japanese Windows"
)

start=$(nq48_seconds)
linux_build=$nq48_root/build
[[ -f $linux_build/CMakeCache.txt ]] || nq48_configure_plain "$linux_build"
cmake --build "$linux_build" --parallel "${NQ48_JOBS:-2}" --target nq48-sim >/dev/null
echo "windows-test: Linux nq48-sim ready in $(nq48_elapsed "$start") s"

exclude=()
for name in "${!not_under_wine[@]}"; do exclude+=("$name"); done
ctest_args=(--test-dir "$nq48_win_build" --output-on-failure --parallel "${NQ48_JOBS:-2}")
if [[ ${#exclude[@]} -gt 0 ]]; then
    ctest_args+=(-E "^($(IFS='|'; echo "${exclude[*]}"))\$")
fi

start=$(nq48_seconds)
status=0
ctest "${ctest_args[@]}" "$@" || status=$?
echo "windows-test: Wine tests took $(nq48_elapsed "$start") s"

echo "windows-test: skipped"
for name in "${!not_on_windows[@]}"; do echo "  $name: ${not_on_windows[$name]}"; done
for name in "${!not_under_wine[@]}"; do echo "  $name (under Wine): ${not_under_wine[$name]}"; done
log=$nq48_win_build/Testing/Temporary/LastTest.log
if [[ -f $log ]]; then
    grep -E '^SKIP +: ' "$log" | sed 's/^SKIP *: /  /' | sort -u || true
fi
exit $status
