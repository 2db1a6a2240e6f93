#!/usr/bin/env bash
# Writes a sample firmware image for trying nq48ctl firmware and the tool's firmware
# update against the simulator: the magic "NQ48" followed by BYTES random bytes.
#
#   scripts/make-firmware.sh FILE [BYTES]      (BYTES default 20000)
set -euo pipefail
[[ $# -ge 1 && $# -le 2 ]] || { echo "usage: $0 FILE [BYTES]" >&2; exit 2; }
file=$1
bytes=${2:-20000}
[[ $bytes =~ ^[1-9][0-9]*$ ]] || { echo "make-firmware: BYTES must be a positive number" >&2; exit 2; }
{ printf 'NQ48'; head -c "$bytes" /dev/urandom; } >"$file"
echo "$file: NQ48 and $bytes bytes"
