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

cmake --build "$build" -j2 --target tarn-host TarnVistara >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for index in "${!styles[@]}"; do
  echo "${styles[$index]}" >&2
  "$build/apps/tarn-host/tarn-host" --sync --input "$image" --output "$work/$index.png" --frames "$frames" --fps 30 \
    --param "Style=$index" >/dev/null
done

mkdir -p "$(dirname "$output")"
/usr/bin/python3 - "$work" "$output" "${styles[@]}" <<'PY'
import sys
from PIL import Image, ImageDraw, ImageFont

work, output, names = sys.argv[1], sys.argv[2], sys.argv[3:]
tiles = [Image.open(f"{work}/{i}.png").convert("RGBA") for i in range(len(names))]
# Tiles at most 480 wide, four to a row, each over a caption strip; transparency shows as grey.
scale = min(1.0, 480 / tiles[0].width)
w, h = round(tiles[0].width * scale), round(tiles[0].height * scale)
caption = max(18, h // 14)
columns = 4
rows = -(-len(tiles) // columns)
sheet = Image.new("RGB", (columns * w, rows * (h + caption)), (24, 24, 24))
draw = ImageDraw.Draw(sheet)
try:
    font = ImageFont.truetype("DejaVuSans.ttf", caption * 2 // 3)
except OSError:
    font = ImageFont.load_default()
for i, (tile, name) in enumerate(zip(tiles, names)):
    x, y = (i % columns) * w, (i // columns) * (h + caption)
    backdrop = Image.new("RGBA", tile.size, (96, 96, 96, 255))
    sheet.paste(Image.alpha_composite(backdrop, tile).convert("RGB").resize((w, h), Image.LANCZOS), (x, y + caption))
    draw.text((x + 6, y + caption // 6), f"{i}  {name}", fill=(235, 235, 235), font=font)
sheet.save(output)
print(output)
PY
