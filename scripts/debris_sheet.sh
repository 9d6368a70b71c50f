#!/usr/bin/env bash
# Renders a disc that swings left and right on a transparent background through the built plugin
# with each of the ten debris materials, and writes the last frames side by side as one labelled
# PNG, so every material's pieces can be compared at a glance.
#
#   scripts/debris_sheet.sh [OUTPUT.png]
#
# OUTPUT defaults to out/debris_sheet.png. FRAMES (default 24 at 30 fps) sets the sequence length;
# TV_BUILD_DIR picks the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

output=${1:-out/debris_sheet.png}
build=${TV_BUILD_DIR:-build}
frames=${FRAMES:-24}
materials=("Fragment" "Solid" "Leaf Paper" "Water" "Viscous" "Gas Fire" "Light" "Sparks" "Sand Dust" "Digital")

echo "debris_sheet.sh: building tarn-host and the plugin" >&2
cmake --build "$build" -j2 --target tarn-host TarnVistara >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The moving disc: opaque and textured, swinging fast enough for the body to shed pieces.
mkdir -p "$work/disc"
/usr/bin/python3 - "$work/disc" "$frames" <<'PY'
import math, sys
from PIL import Image, ImageDraw

folder, frames = sys.argv[1], int(sys.argv[2])
w, h = 320, 180
for f in range(frames):
    image = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    cx = w * (0.5 + 0.3 * math.sin(f / 30 * 2 * math.pi * 0.8))
    r = h * 0.28
    for ring in range(8, 0, -1):
        rr = r * ring / 8
        shade = 60 + 22 * ring
        draw.ellipse((cx - rr, h * 0.5 - rr, cx + rr, h * 0.5 + rr), fill=(shade, 200 - 12 * ring, 90 + 10 * ring, 255))
    image.save(f"{folder}/{f:04d}.png")
PY

for index in "${!materials[@]}"; do
  echo "debris_sheet.sh: material $((index + 1))/${#materials[@]}: ${materials[$index]}" >&2
  "$build/apps/tarn-host/tarn-host" --input "$work/disc" --output "$work/$index.png" --frames "$frames" --fps 30 \
    --param "Scope=1" --param "Debris=1" --param "Material=$((index + 2))" >/dev/null
done

mkdir -p "$(dirname "$output")"
/usr/bin/python3 scripts/grid_sheet.py "$work" "$output" 5 2 "${materials[@]}"
