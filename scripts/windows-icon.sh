#!/usr/bin/env bash
# Remakes src/gui/res/NQ48ConfigTool.ico, the Windows program icon, from the 48 px PNG of
# the window icon: 16 to 256 px images (the 256 px one PNG-compressed, as Windows expects).
# Needs ImageMagick and icoutils (apt-get install imagemagick icoutils).
set -euo pipefail
cd "$(dirname "$0")/../src/gui/res"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
images=()
for size in 16 20 24 32 40 48 64 96 128 256; do
    /usr/bin/convert NQ48ConfigTool.png -filter Mitchell -resize "${size}x${size}" \
        -define png:color-type=6 "$work/icon-$size.png"
    if [[ $size == 256 ]]; then
        images+=(--raw="$work/icon-$size.png")
    else
        images+=("$work/icon-$size.png")
    fi
done
icotool -c -o NQ48ConfigTool.ico "${images[@]}"
icotool -l NQ48ConfigTool.ico
