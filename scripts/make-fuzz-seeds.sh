#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes small valid pictures of every format Mandoro reads, in every flavour
# its decoders handle differently, as the starting corpus of the picture
# fuzz target, and a few drawing files in the layout Mandoro writes them
# (and one of another program's). Usage: scripts/make-fuzz-seeds.sh <folder>
set -euo pipefail
out=${1:?usage: $0 <folder>}
mkdir -p "$out"

# A small picture with a few colours, an edge and some transparency.
base=(-size 7x5 xc:red -fill blue -draw "rectangle 3,0 6,4" -fill "#00ff0080" -draw "point 1,1")

convert "${base[@]}" "$out/rgba.png"
convert "${base[@]}" -alpha off "$out/rgb.png"
convert "${base[@]}" -alpha off -colorspace Gray "$out/gray.png"
convert "${base[@]}" -interlace PNG "$out/interlaced.png"
convert "${base[@]}" -alpha off -colors 4 PNG8:"$out/palette.png"
convert "${base[@]}" -depth 16 PNG64:"$out/deep.png"

convert "${base[@]}" -alpha off -quality 80 "$out/baseline.jpg"
convert "${base[@]}" -alpha off -interlace JPEG "$out/progressive.jpg"
convert "${base[@]}" -alpha off -colorspace Gray "$out/gray.jpg"
convert "${base[@]}" -alpha off -colorspace CMYK "$out/cmyk.jpg"

convert "${base[@]}" "$out/transparent.gif"
convert "${base[@]}" -alpha off -interlace GIF "$out/interlaced.gif"
convert -delay 10 "${base[@]}" \( -size 7x5 xc:green \) "$out/animated.gif"

convert "${base[@]}" -alpha off BMP3:"$out/rgb24.bmp"
convert "${base[@]}" BMP:"$out/rgba32.bmp"
convert "${base[@]}" -alpha off -colors 16 -type Palette BMP3:"$out/palette4.bmp"
convert "${base[@]}" -alpha off -colors 200 -type Palette BMP3:"$out/palette8.bmp"
convert "${base[@]}" -alpha off -colors 16 -type Palette -compress RLE BMP3:"$out/rle4.bmp"
convert "${base[@]}" -alpha off -colors 200 -type Palette -compress RLE BMP3:"$out/rle8.bmp"
convert "${base[@]}" -alpha off -monochrome BMP3:"$out/mono.bmp"
convert "${base[@]}" -alpha off -define bmp:subtype=RGB565 BMP:"$out/rgb565.bmp"
convert "${base[@]}" -alpha off BMP2:"$out/core.bmp"

# Drawing files: the mimetype stored first, the layers and merged image as
# PNG, the drawing's data as JSON; one with a picture and a large copy of it,
# one with strokes alone, and another program's without Mandoro's entry.
convert -size 8x8 xc:orange -fill purple -draw "rectangle 0,0 3,7" PNG24:"$out/.kaleidoscope.png"
convert -size 4x4 xc:teal PNG24:"$out/.picture.png"
convert -size 6x5 xc:teal PNG24:"$out/.large.png"
python3 - "$out" <<'PY'
import json, os, sys, zipfile
out = sys.argv[1]
def png(name):
    with open(os.path.join(out, name), "rb") as f:
        return f.read()
def drawing(path, data, extra):
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "image/openraster", compress_type=zipfile.ZIP_STORED)
        z.writestr("stack.xml", '<?xml version="1.0"?><image w="8" h="8"><stack>'
                   '<layer src="data/kaleidoscope.png"/></stack></image>', zipfile.ZIP_DEFLATED)
        z.writestr("data/kaleidoscope.png", png(".kaleidoscope.png"), zipfile.ZIP_DEFLATED)
        for name, contents in extra.items():
            z.writestr(name, contents, zipfile.ZIP_DEFLATED)
        z.writestr("mergedimage.png", png(".kaleidoscope.png"), zipfile.ZIP_DEFLATED)
        if data is not None:
            z.writestr("mandoro/drawing.json", json.dumps(data, separators=(",", ":")), zipfile.ZIP_DEFLATED)
base = {"version": 1, "lastStrokeUndone": False, "backgroundColor": 0xFFFFFFFF,
        "picture": None, "largePicture": None, "sliceCount": 16, "rotation": 30,
        "penColor": 0xFFFF0000, "penWidth": 4, "borderColor": 0xFFA9A9A9,
        "strokes": [{"width": 2, "color": 0xFF0000FF, "points": [1, 2, 3.5, 4.25, 7, 8], "partStarts": []},
                    {"width": 5.5, "color": 0xFF00FF00, "points": [10, 10, 20, 20, 30, 5, 40, 6], "partStarts": [2]}]}
drawing(os.path.join(out, "strokes.ora"), dict(base, lastStrokeUndone=True), {})
drawing(os.path.join(out, "picture.ora"),
        dict(base, picture="mandoro/picture.png", largePicture="data/background.png"),
        {"data/background.png": png(".large.png"), "mandoro/picture.png": png(".picture.png")})
drawing(os.path.join(out, "other.ora"), None, {})
PY
rm -f "$out"/.kaleidoscope.png "$out"/.picture.png "$out"/.large.png

ls "$out" | wc -l | xargs echo "seeds made:"
