#!/usr/bin/env bash
# Renders one still picture with real faces through all eleven face styles with tarn-host and the
# built plugin, and writes them as one labelled grid PNG, so every style can be seen at a glance.
#
#   scripts/contact_sheet.sh [IMAGE] [OUTPUT.png]
#
# IMAGE defaults to the astronaut photograph that ships with scikit-image; OUTPUT to
# out/contact_sheet.png. Each style runs FRAMES frames (default 8 at 30 fps) of the still picture
# so the tracker has found the faces and faded them in. TV_BUILD_DIR picks the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

image=${1:-/usr/lib/python3/dist-packages/skimage/data/astronaut.png}
output=${2:-out/contact_sheet.png}
build=${TV_BUILD_DIR:-build}
frames=${FRAMES:-8}
styles=("Surveillance" "Crowd Color" "Eye Clone" "Circuit" "Panels" "Eye Band"
        "Measure" "Mesh" "Feature Hack" "Flower Veil" "Face Card")

echo "contact_sheet.sh: building tarn-host and the plugin" >&2
cmake --build "$build" -j2 --target tarn-host TarnVistara >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for index in "${!styles[@]}"; do
  echo "contact_sheet.sh: style $((index + 1))/${#styles[@]}: ${styles[$index]}" >&2
  "$build/apps/tarn-host/tarn-host" --sync --input "$image" --output "$work/$index.png" --frames "$frames" --fps 30 \
    --param "Style=$index" >/dev/null
done

mkdir -p "$(dirname "$output")"
/usr/bin/python3 scripts/grid_sheet.py "$work" "$output" 4 0 "${styles[@]}"
