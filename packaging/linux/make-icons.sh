#!/usr/bin/env bash
# Renders the hicolor PNG sizes of the application icon from its one source picture,
# icons/com.pluvo_systems.NQ48ConfigTool.svg. Run after changing the picture; needs
# rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/icons"
name=com.pluvo_systems.NQ48ConfigTool
for size in 16 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" "$name.svg" -o "$name-$size.png"
done
