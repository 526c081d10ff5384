#!/usr/bin/env bash
# Renders the program's icon (packaging/snipperhold.svg) as the PNG sizes that
# the hicolor theme gets, into a folder (default: packaging/icons, the copies
# kept in the repository; the program's tray icon is built from them too, see
# src/platform/CMakeLists.txt). Run it after editing the SVG; the
# packaging_icons test tells when the kept PNGs no longer match the SVG.
# Usage: render-icons.sh [OUTPUT_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
out="${1:-$here/icons}"
mkdir -p "$out"
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$out/snipperhold-$size.png" "$here/snipperhold.svg"
done
