#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes small valid pictures of every format Mandoro reads, in every flavour
# its decoders handle differently, as the starting corpus of the picture
# fuzz target. Usage: scripts/make-fuzz-seeds.sh <folder>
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

ls "$out" | wc -l | xargs echo "seeds made:"
