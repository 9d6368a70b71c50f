"""Lays rendered tiles out as one labelled grid PNG: transparency shows as grey, each tile sits under
a caption strip with its number and name, tiles at most 480 pixels wide.

    grid_sheet.py FOLDER OUTPUT.png COLUMNS FIRST_NUMBER NAME...

FOLDER holds 0.png, 1.png, ... one per NAME; the captions count from FIRST_NUMBER.
"""
import sys

from PIL import Image, ImageDraw, ImageFont


def main():
    work, output, columns, first, names = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5:]
    tiles = [Image.open(f"{work}/{i}.png").convert("RGBA") for i in range(len(names))]
    scale = min(1.0, 480 / tiles[0].width)
    w, h = round(tiles[0].width * scale), round(tiles[0].height * scale)
    caption = max(18, h // 14)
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
        picture = Image.alpha_composite(backdrop, tile).convert("RGB")
        sheet.paste(picture.resize((w, h), Image.LANCZOS) if scale < 1.0 else picture, (x, y + caption))
        draw.text((x + 6, y + caption // 6), f"{first + i}  {name}", fill=(235, 235, 235), font=font)
    sheet.save(output)
    print(output)


if __name__ == "__main__":
    main()
