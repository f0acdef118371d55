#!/usr/bin/env python3
"""Makes the small valid and incomplete pictures under tests/pictures that
the decoding tests open, each beside a plain 8-bit PNG of exactly the pixels
it must show (name.ref.png), which the tests read with another decoder.
Needs only Python and ImageMagick's convert (for the JPEG and GIF encoders).
Usage: scripts/make-test-pictures.py [folder]   (default tests/pictures)
       scripts/make-test-pictures.py --slow <file>
The second form writes a valid PNG at the size limit (16384 x 6100, 16-bit
RGBA, interlaced) that takes seconds of CPU to decode, about 800 KB, for
the tests of slow decoding; it is made when needed, not kept."""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

OUT = sys.argv[1] if len(sys.argv) == 2 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "tests", "pictures")

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def png(rows, depth, colour_type, interlaced=False, extra=b"", after_idat=b""):
    """rows: lists of samples (channels interleaved) at the given depth."""
    height, width = len(rows), len(rows[0])
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour_type]
    width //= channels
    pack = (lambda v: struct.pack(">H", v)) if depth == 16 else (lambda v: bytes([v]))

    def scanlines(xs, ys):
        out = b""
        for y in ys:
            out += b"\0" + b"".join(
                pack(rows[y][x * channels + c]) for x in xs for c in range(channels))
        return out

    if interlaced:
        raw = b""
        for x0, y0, dx, dy in ADAM7:
            xs, ys = range(x0, width, dx), range(y0, height, dy)
            if len(xs) and len(ys):
                raw += scanlines(xs, ys)
    else:
        raw = scanlines(range(width), range(height))
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 1 if interlaced else 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(raw, 9)) + after_idat + chunk(b"IEND", b""))


def rgb8(pixels):
    """A plain 8-bit RGB PNG from rows of (r, g, b)."""
    return png([[c for p in row for c in p] for row in pixels], 8, 2)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


def convert(*args):
    subprocess.run(["convert", *args], check=True)


def slow(path):
    width, height = 16384, 6100
    stream = zlib.compressobj(9)
    parts = []
    for x0, y0, dx, dy in ADAM7:
        row = b"\0" + b"\x80" * (len(range(x0, width, dx)) * 8)
        parts += [stream.compress(row) for _ in range(y0, height, dy)]
    parts.append(stream.flush())
    ihdr = struct.pack(">IIBBBBB", width, height, 16, 6, 0, 0, 1)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", b"".join(parts)) +
                chunk(b"IEND", b""))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--slow":
        slow(sys.argv[2])
        return
    os.makedirs(OUT, exist_ok=True)

    # 16-bit interlaced grey, 4 x 4: every sample k * 0x1111 is 17 * k in
    # 8 bits, exactly.
    grey = [[(y * 4 + x) * 0x1111 for x in range(4)] for y in range(4)]
    write("png-16bit-interlaced-gray.png", png(grey, 16, 0, interlaced=True))
    write("png-16bit-interlaced-gray.ref.png",
          rgb8([[(v // 257,) * 3 for v in row] for row in grey]))

    # 16-bit interlaced colour, 9 x 9 so that every pass has pixels: samples
    # b * 0x0101 are b in 8 bits.
    colour = [[((x * 29 + y * 7) % 256, (x * 3 + y * 31) % 256, (x * y * 11 + 5) % 256)
               for x in range(9)] for y in range(9)]
    write("png-16bit-interlaced-rgb.png",
          png([[c * 257 for p in row for c in p] for row in colour], 16, 2, interlaced=True))
    write("png-16bit-interlaced-rgb.ref.png", rgb8(colour))

    # 16-bit without gAMA: sRGB samples, 0x8080 is 128, not a lighter grey.
    levels = [[(0x8080, 0x8080, 0x8080), (0x4040, 0x2020, 0xC0C0)],
              [(0xFFFF, 0, 0x1010), (0, 0, 0)]]
    write("png-16bit-no-gamma.png", png([[c for p in row for c in p] for row in levels], 16, 2))
    write("png-16bit-no-gamma.ref.png", rgb8([[tuple(c // 257 for c in p) for p in row]
                                              for row in levels]))

    # The same with a colour profile and text chunks, which are skipped: a
    # profile that is not even valid compressed data, and compressed text.
    junk = chunk(b"iCCP", b"sRGB built-in\0\0" + b"\x78\x9c not zlib at all") + \
        chunk(b"zTXt", b"Comment\0\0" + zlib.compress(b"x" * 4000)) + \
        chunk(b"tEXt", b"Title\0levels")
    write("png-16bit-profile-and-text.png",
          png([[c for p in row for c in p] for row in levels], 16, 2, extra=junk,
              after_idat=chunk(b"zTXt", b"Late\0\0" + zlib.compress(b"y" * 4000))))
    write("png-16bit-profile-and-text.ref.png", rgb8([[tuple(c // 257 for c in p) for p in row]
                                                      for row in levels]))

    # 8-bit with a gamma of 1.0 (linear light): shown as sRGB, 128 as 186.
    linear = [[128, 64], [255, 0]]
    write("png-8bit-gamma-linear.png",
          png(linear, 8, 0, extra=chunk(b"gAMA", struct.pack(">I", 100000))))
    write("png-8bit-gamma-linear.ref.png",
          rgb8([[(round(255 * (v / 255) ** (1 / 2.2)),) * 3 for v in row] for row in linear]))

    with tempfile.TemporaryDirectory() as tmp:
        # Quadrants of 16 x 8 in flat colours, lined up with the 8 x 8
        # blocks and without chroma subsampling, so the JPEG's pixels are
        # those colours to within a level or two.
        quadrants = os.path.join(tmp, "quadrants.png")
        convert("-size", "32x16", "xc:red", "-fill", "lime", "-draw", "rectangle 16,0 31,7",
                "-fill", "blue", "-draw", "rectangle 0,8 15,15", "-fill", "yellow", "-draw",
                "rectangle 16,8 31,15", "PNG24:" + quadrants)
        base_path = os.path.join(tmp, "base.jpg")
        convert(quadrants, "-strip", "-quality", "100", "-sampling-factor", "1x1", base_path)
        with open(base_path, "rb") as f:
            base = f.read()

        # Exif saying "turn a quarter round clockwise" (orientation 6).
        tiff = b"MM\0*" + struct.pack(">I", 8) + struct.pack(">H", 1) + \
            struct.pack(">HHIHH", 0x0112, 3, 1, 6, 0) + struct.pack(">I", 0)
        exif = b"Exif\0\0" + tiff
        app1 = b"\xFF\xE1" + struct.pack(">H", len(exif) + 2) + exif
        write("jpeg-exif-orientation-6.jpg", base[:2] + app1 + base[2:])
        upright = os.path.join(tmp, "upright.png")
        convert(quadrants, "-rotate", "90", "PNG24:" + upright)
        with open(upright, "rb") as f:
            write("jpeg-exif-orientation-6.ref.png", f.read())

        # Three stray bytes before the frame header, which libjpeg skips.
        sof = base.index(b"\xFF\xC0")
        write("jpeg-stray-bytes.jpg", base[:sof] + b"\x12\x34\x00" + base[sof:])
        with open(quadrants, "rb") as f:
            write("jpeg-stray-bytes.ref.png", f.read())

        # Cut short halfway through its pixels: incomplete.
        scan = base.index(b"\xFF\xDA")
        write("jpeg-truncated.jpg", base[:scan + (len(base) - scan) // 2])

        # A GIF whose logical screen is 0 x 0: its picture gives the size.
        small = os.path.join(tmp, "small.gif")
        convert("-size", "4x2", "xc:red", "-fill", "blue", "-draw", "point 3,1", "+dither",
                small)
        with open(small, "rb") as f:
            gif = f.read()
        write("gif-zero-screen.gif", gif[:6] + b"\0\0\0\0" + gif[10:])
        write("gif-zero-screen.ref.png",
              rgb8([[(255, 0, 0)] * 4, [(255, 0, 0)] * 3 + [(0, 0, 255)]]))

    # A 24-bit BMP, 3 x 2, whose last row (the top one) stops at its last
    # pixel, without the three bytes that pad it.
    bottom = [(0, 0, 255), (0, 255, 0), (255, 0, 0)]
    top = [(255, 255, 0), (0, 255, 255), (255, 0, 255)]
    pixels = b"".join(bytes((b, g, r)) for r, g, b in bottom) + b"\0\0\0" + \
        b"".join(bytes((b, g, r)) for r, g, b in top)
    info = struct.pack("<IiiHHIIiiII", 40, 3, 2, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    write("bmp24-short-last-row.bmp",
          b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) + info + pixels)
    write("bmp24-short-last-row.ref.png", rgb8([top, bottom]))

    # A PNG cut short in its pixel data: incomplete.
    whole = png([[c * 257 for p in row for c in p] for row in colour], 16, 2)
    idat = whole.index(b"IDAT")
    write("png-truncated.png", whole[:idat + 4 + 40])


if __name__ == "__main__":
    main()
