#!/usr/bin/env python3
"""Draws the sample design's small logo and stores it in the design's footer picture.

Run by hand from anywhere (python3 scripts/make_sample_logo.py); the changed
resources/samples/sample-log.ldfx8 is committed. The logo is 64 x 32 pixels: a drill
mast over a borehole that cuts three strata under a pale sky. It is written as a
24-bit BMP and stored in the "PICTURE" element of the design's "HEADER_PICTURE" as
Base64 in lines of 76 characters ending in CR LF, inside one CDATA section, as the
program itself stores pictures. Pass --bmp FILE to also write the BMP for a look.
"""
import base64
import os
import re
import struct
import sys

W, H = 64, 32

SKY = (222, 236, 248)
TOPSOIL = (92, 64, 40)
SAND = (236, 206, 120)
CLAY = (150, 150, 160)
MAST = (30, 40, 90)
HOLE = (20, 20, 20)


def stratum(x, y):
    """The colour of the ground at (x, y), y down; None above the ground."""
    ground = 14
    if y < ground:
        return None
    # Gently dipping boundaries, so the bands read as strata and not as stripes.
    if y < ground + 4 + x // 24:
        return TOPSOIL
    if y < ground + 11 + x // 16:
        return SAND
    return CLAY


def draw():
    pixels = [[SKY] * W for _ in range(H)]
    for y in range(H):
        for x in range(W):
            colour = stratum(x, y)
            if colour:
                pixels[y][x] = colour
    # The borehole: two pixels wide, from the surface to the bottom edge.
    for y in range(14, H):
        pixels[y][20] = HOLE
        pixels[y][21] = HOLE
    # The mast: an A-frame from the surface up to a crown block, with two braces.
    for y in range(2, 14):
        half = (y - 2) // 2
        pixels[y][20 - half] = MAST
        pixels[y][21 + half] = MAST
    for x in range(19, 23):
        pixels[1][x] = MAST
        pixels[2][x] = MAST
    for y in (7, 11):
        half = (y - 2) // 2
        for x in range(20 - half, 22 + half):
            pixels[y][x] = MAST
    # Three beds logged beside the hole: short ticks at each boundary.
    for x in range(26, 60, 2):
        for y in range(14, H):
            if stratum(x, y) != stratum(x, y - 1) and y > 14:
                pixels[y][x] = HOLE
    return pixels


def bmp_bytes(pixels):
    row_size = (W * 3 + 3) & ~3
    image_size = row_size * H
    header = struct.pack("<2sIHHI", b"BM", 54 + image_size, 0, 0, 54)
    # The image size is left 0, as the program writes it for an uncompressed image.
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, 0, 3780, 3780, 0, 0)
    rows = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up
        for r, g, b in pixels[y]:
            rows += bytes((b, g, r))
        rows += b"\0" * (row_size - W * 3)
    return header + info + bytes(rows)


def base64_lines(data):
    text = base64.b64encode(data).decode("ascii")
    return "\r\n".join(text[i:i + 76] for i in range(0, len(text), 76))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    design = os.path.join(here, "..", "resources", "samples", "sample-log.ldfx8")
    data = bmp_bytes(draw())
    if "--bmp" in sys.argv:
        with open(sys.argv[sys.argv.index("--bmp") + 1], "wb") as f:
            f.write(data)
    with open(design, "rb") as f:
        text = f.read().decode("utf-8")
    picture = re.compile(r"(<HEADER_PICTURE>.*?<PICTURE>).*?(</PICTURE>)", re.S)
    if not picture.search(text):
        sys.exit(f"{design}: no PICTURE element in a HEADER_PICTURE to store the logo in")
    text = picture.sub(lambda m: m.group(1) + "<![CDATA[" + base64_lines(data) + "]]>" + m.group(2), text, count=1)
    with open(design, "wb") as f:
        f.write(text.encode("utf-8"))
    print(f"{design}: logo stored ({W} x {H} pixels, {len(data)} bytes as BMP)")


if __name__ == "__main__":
    main()
