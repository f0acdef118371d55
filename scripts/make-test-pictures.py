#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the small valid and incomplete pictures under tests/pictures that
the decoding tests open, each beside a plain 8-bit PNG of exactly the pixels
it must show (name.ref.png), which the tests read with another decoder.
Needs Python, ImageMagick's convert (for the JPEG and GIF encoders) and
jpegtran (libjpeg-turbo-progs: arithmetic coding, progressive scans).
Usage: scripts/make-test-pictures.py [folder]   (default tests/pictures)
       scripts/make-test-pictures.py --slow <file>
       scripts/make-test-pictures.py --burners <folder>
The second form writes a valid PNG at the size limit (16384 x 6100, 16-bit
RGBA, interlaced) that takes seconds of CPU to decode, about 800 KB, for
the tests of slow decoding; it is made when needed, not kept. The third
writes small files made to take a decoder's whole time limit, at full size
(a few MB together), to measure them by hand; the pictures folder keeps
small ones of the same make."""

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


def jpegtran(source, *args):
    return subprocess.run(["jpegtran", *args, source], check=True, stdout=subprocess.PIPE).stdout


def first_marker_after(jpeg, at):
    """Where the first marker after at begins, skipping stuffed bytes and
    restart markers (which belong to the scan's data)."""
    while True:
        at = jpeg.index(b"\xFF", at)
        if jpeg[at + 1] != 0 and not 0xD0 <= jpeg[at + 1] <= 0xD7:
            return at
        at += 2


def repeat_last_scan(jpeg, times):
    """A JPEG whose last scan comes again and again, as one made to keep a
    decoder busy."""
    last = jpeg.rindex(b"\xFF\xDA")
    end = jpeg.rindex(b"\xFF\xD9")
    return jpeg[:end] + jpeg[last:end] * times + jpeg[end:]


# Each of 16 colours, red, green, blue.
COLOURS = [(0, 0, 0), (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255),
           (255, 0, 255), (255, 255, 255), (128, 0, 0), (0, 128, 0), (0, 0, 128), (128, 128, 0),
           (0, 128, 128), (128, 0, 128), (192, 192, 192), (128, 128, 128)]


def rle_bmp(rows, bits):
    """A run-length encoded BMP (RLE8 for 8 bits, RLE4 for 4) from rows, top
    to bottom, each a list of ("run", count, indices) and ("abs", indices);
    a run repeats its one index (RLE8) or alternates its two (RLE4). Rows
    end with an end of line, the last with the end of the picture. Gives the
    file and the pixels it shows."""
    data, pixels = b"", []
    for y, row in enumerate(reversed(rows)):
        line = []
        for op in row:
            if op[0] == "run":
                count, indices = op[1], op[2]
                line += [indices[i % len(indices)] for i in range(count)]
                value = indices[0] if bits == 8 else indices[0] << 4 | indices[1]
                data += bytes((count, value))
            else:
                indices = op[1]
                line += indices
                if bits == 8:
                    packed = bytes(indices)
                else:
                    padded = indices + [0] * (len(indices) % 2)
                    packed = bytes(padded[i] << 4 | padded[i + 1] for i in range(0, len(padded), 2))
                data += bytes((0, len(indices))) + packed + b"\0" * (len(packed) % 2)
        data += b"\0\1" if y == len(rows) - 1 else b"\0\0"
        pixels.insert(0, [COLOURS[i] for i in line])
    colours = 16 if bits == 4 else 8
    palette = b"".join(bytes((b, g, r, 0)) for r, g, b in COLOURS[:colours])
    data_at = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, len(pixels[0]), len(rows), 1, bits,
                       1 if bits == 8 else 2, len(data), 2835, 2835, colours, 0)
    return (b"BM" + struct.pack("<IHHI", data_at + len(data), 0, 0, data_at) + info + palette +
            data), pixels


def gif_image_larger_than_screen(width, height, code_bytes):
    """A GIF whose 1 x 1 screen holds an image of width x height: its
    LZW data, about code_bytes long, make strings of colour 0 one pixel
    longer with every code until the table is full, then give the longest
    one again and again: about 2,700 pixels for every 1.5 bytes."""
    out = bytearray()
    acc, filled = 0, 0
    # The decoder's next free code (plus one, as the reader counts it) and
    # its code size, which grows as the table does.
    running, bits, limit = 6, 3, 8

    def put(code):
        nonlocal acc, filled, running, bits, limit
        acc |= code << filled
        filled += bits
        while filled >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            filled -= 8
        if running < 4097:
            running += 1
            if running > limit and bits < 12:
                limit <<= 1
                bits += 1

    put(4)  # clear
    running, bits, limit = 6, 3, 8
    put(0)
    while len(out) < code_bytes:
        # The code about to be made (its string is the last one and one
        # pixel more), or once the table is full one of the longest.
        put(running - 1 if running < 4097 else 4094)
    put(5)  # end of the data
    if filled:
        out.append(acc & 0xFF)
    blocks = b"".join(bytes((len(out[i:i + 255]),)) + bytes(out[i:i + 255])
                      for i in range(0, len(out), 255))
    return (b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0x80, 0, 0) + b"\0\0\0\xff\xff\xff" +
            b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0) + b"\x02" + blocks +
            b"\0;")


def png_with_data_after_image(extra_bytes):
    """A valid 8 x 8 grey PNG whose compressed data go on after its last row
    with extra_bytes of zeros, which inflate from about a thousandth of that."""
    raw = b"".join(b"\0" + bytes((x * 32 + y * 4) for x in range(8)) for y in range(8))
    stream = zlib.compressobj(9)
    data = stream.compress(raw)
    piece = b"\0" * (1 << 20)
    for _ in range(extra_bytes >> 20):
        data += stream.compress(piece)
    data += stream.flush()
    ihdr = struct.pack(">IIBBBBB", 8, 8, 8, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def spectral_jpeg(source, tmp):
    """The JPEG source as a progressive one of spectral selection alone: a DC
    scan, then one scan of all AC coefficients for each colour, the
    brightness (the largest) last."""
    script = os.path.join(tmp, "scans.txt")
    with open(script, "w") as f:
        f.write("0 1 2: 0 0 0 0;\n1: 1 63 0 0;\n2: 1 63 0 0;\n0: 1 63 0 0;\n")
    return jpegtran(source, "-scans", script)


def burners(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "gif-image-larger-than-screen.gif"), "wb") as f:
        f.write(gif_image_larger_than_screen(65535, 65535, 2900000))
    with open(os.path.join(folder, "png-data-after-image.png"), "wb") as f:
        f.write(png_with_data_after_image(1 << 30))
    # 16384 x 6100 in one flat colour: each scan, however few bytes, goes
    # over every block of its colour.
    with tempfile.TemporaryDirectory() as tmp:
        flat = os.path.join(tmp, "flat.jpg")
        with open(flat, "wb") as f:
            width, height = 16384, 6100
            encoder = subprocess.Popen(["cjpeg", "-quality", "90"], stdin=subprocess.PIPE,
                                       stdout=f)
            encoder.stdin.write(b"P6\n%d %d\n255\n" % (width, height))
            row = b"\x40\x80\xc0" * width
            for _ in range(height):
                encoder.stdin.write(row)
            encoder.stdin.close()
            if encoder.wait() != 0:
                sys.exit("cjpeg failed")
        with open(os.path.join(folder, "jpeg-repeated-scan.jpg"), "wb") as f:
            f.write(repeat_last_scan(spectral_jpeg(flat, tmp), 300))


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
    if len(sys.argv) == 3 and sys.argv[1] == "--burners":
        burners(sys.argv[2])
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

        # The same coded arithmetically, whole and cut in half in its pixels.
        arithmetic = jpegtran(base_path, "-arithmetic")
        write("jpeg-arithmetic.jpg", arithmetic)
        with open(quadrants, "rb") as f:
            write("jpeg-arithmetic.ref.png", f.read())
        scan = arithmetic.index(b"\xFF\xDA")
        write("jpeg-arithmetic-cut.jpg", arithmetic[:scan + (len(arithmetic) - scan) // 2])

        # The same progressive (ten scans), whole and cut after its first
        # scan, where the next one begins.
        progressive = jpegtran(base_path, "-progressive")
        write("jpeg-progressive.jpg", progressive)
        with open(quadrants, "rb") as f:
            write("jpeg-progressive.ref.png", f.read())
        first = progressive.index(b"\xFF\xDA")
        write("jpeg-progressive-first-scan.jpg",
              progressive[:first_marker_after(progressive, first + 2)])

        # Spectral selection alone, its last scan repeated 300 times: each
        # repeat is decoded again over the whole picture.
        write("jpeg-repeated-scan.jpg", repeat_last_scan(spectral_jpeg(base_path, tmp), 300))

        # A GIF whose logical screen is 0 x 0: its picture gives the size.
        small = os.path.join(tmp, "small.gif")
        convert("-size", "4x2", "xc:red", "-fill", "blue", "-draw", "point 3,1", "+dither",
                small)
        with open(small, "rb") as f:
            gif = f.read()
        write("gif-zero-screen.gif", gif[:6] + b"\0\0\0\0" + gif[10:])
        write("gif-zero-screen.ref.png",
              rgb8([[(255, 0, 0)] * 4, [(255, 0, 0)] * 3 + [(0, 0, 255)]]))
        # The same on a 1 x 1 screen: a picture larger than its screen makes
        # the screen, as in other readers, rather than being cut to it.
        write("gif-small-screen.gif", gif[:6] + b"\1\0\1\0" + gif[10:])
        write("gif-small-screen.ref.png",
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

    # Run-length encoded BMPs, 10 x 6, of runs and pixels given one by one
    # (some of an odd count, padded), whole and cut after their third row.
    rle8_rows = [
        [("run", 4, [1]), ("abs", [2, 3, 4]), ("run", 3, [5])],
        [("abs", [6, 7, 0, 1, 2, 3, 4, 5, 6, 7])],
        [("run", 10, [3])],
        [("run", 2, [4]), ("abs", [5, 6, 7, 0, 1]), ("run", 3, [2])],
        [("abs", [1, 1, 2]), ("run", 7, [6])],
        [("run", 5, [7]), ("run", 5, [0])],
    ]
    rle4_rows = [
        [("run", 4, [1, 2]), ("abs", [3, 4, 5]), ("run", 3, [6, 6])],
        [("abs", [7, 8, 9, 10, 11, 12, 13, 14, 15, 0])],
        [("run", 10, [3, 3])],
        [("run", 2, [4, 4]), ("abs", [5, 6, 7, 8, 9]), ("run", 3, [2, 1])],
        [("abs", [1, 1, 2]), ("run", 7, [6, 7])],
        [("run", 5, [7, 7]), ("run", 5, [0, 9])],
    ]
    for name, rows, bits in [("bmp-rle8", rle8_rows, 8), ("bmp-rle4", rle4_rows, 4)]:
        bmp, pixels = rle_bmp(rows, bits)
        write(name + ".bmp", bmp)
        write(name + ".ref.png", rgb8(pixels))
        # The bottom three rows and their line ends, no end of the picture.
        at, ends = struct.unpack("<I", bmp[10:14])[0], 0
        while ends < 3:
            ends += bmp[at:at + 2] == b"\0\0"
            count = bmp[at + 1]
            given = count if bits == 8 else (count + 1) // 2
            at += 2 if bmp[at] or count < 3 else 2 + (given + 1) // 2 * 2
        write(name + "-cut.bmp", bmp[:at])

    # A GIF whose image is far larger than its 1 x 1 screen, and a PNG whose
    # compressed data go on after the image: small ones of those made to
    # take the whole time limit (--burners).
    write("gif-image-larger-than-screen.gif", gif_image_larger_than_screen(65535, 65535, 2000))
    write("png-data-after-image.png", png_with_data_after_image(64 << 20))
    write("png-data-after-image.ref.png",
          rgb8([[((x * 32 + y * 4),) * 3 for x in range(8)] for y in range(8)]))

    # A PNG cut short in its pixel data: incomplete.
    whole = png([[c * 257 for p in row for c in p] for row in colour], 16, 2)
    idat = whole.index(b"IDAT")
    write("png-truncated.png", whole[:idat + 4 + 40])


if __name__ == "__main__":
    main()
