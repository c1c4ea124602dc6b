#!/usr/bin/env python3
"""Draws the sample borehole's three synthetic core-box photographs.

Run by hand from anywhere (python3 scripts/make_core_photos.py); the PNG files
resources/samples/core-box-1.png .. core-box-3.png are committed. Each is 480 x 120
pixels: a pale label band of 16 rows at the top (the "header" the picture column
crops away), four rows of core in a wooden box, and a dark band from row 110 down
(the "footer"). The data file's Core Photos table names the files with these two
calibrations. The core's colours follow the beds the photographs cover (grey
shale, then light brown sandstone), with fractures and a few lost-core gaps; a
seeded generator keeps the pictures the same from run to run.
"""
import os
import random
import struct
import zlib

W, H = 480, 120
HEADER, FOOTER = 16, 110  # the first row of the box, the first row of the footer band
ROWS = 4

LABEL = (236, 232, 214)
WOOD = (150, 105, 60)
FOOTER_BAND = (40, 36, 32)
GAP = (70, 50, 30)

# Per box: (share of the box in shale, shale colour, sandstone colour).
BOXES = [
    (1.0, (105, 108, 112), (196, 160, 120)),
    (0.45, (105, 108, 112), (196, 160, 120)),
    (0.0, (105, 108, 112), (200, 165, 122)),
]


def clamp(v):
    return max(0, min(255, v))


def draw_box(number, shale_share, shale, sand):
    rng = random.Random(1000 + number)
    img = [[LABEL] * W for _ in range(H)]
    for y in range(FOOTER, H):
        img[y] = [FOOTER_BAND] * W
    # The label: a darker bar standing for the box's written number.
    for y in range(5, 11):
        for x in range(8, 8 + 20 * number):
            img[y][x] = (60, 60, 60)
    # The wooden box with its dividers.
    for y in range(HEADER, FOOTER):
        img[y] = [WOOD] * W
    row_h = (FOOTER - HEADER - 2 * (ROWS + 1)) // ROWS
    total = ROWS * (W - 8)
    for r in range(ROWS):
        top = HEADER + 2 + r * (row_h + 2)
        fractures = sorted(rng.sample(range(12, W - 12), 3))
        gap_at = rng.randrange(40, W - 60) if rng.random() < 0.5 else -1
        for x in range(4, W - 4):
            along = (r * (W - 8) + (x - 4)) / total  # 0 at the box's top, 1 at its base
            base = shale if along < shale_share else sand
            if gap_at >= 0 and gap_at <= x < gap_at + 14:
                colour = GAP
            elif x in fractures:
                colour = (35, 35, 35)
            else:
                shade = rng.randint(-6, 6)
                colour = tuple(clamp(c + shade) for c in base)
            for y in range(top, top + row_h):
                # A little shading across the round core.
                edge = abs((y - top) - row_h / 2) / (row_h / 2)
                img[y][x] = tuple(clamp(int(c * (1.0 - 0.25 * edge * edge))) for c in colour)
    return img


def png_bytes(img):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in img)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "resources", "samples")
    for number, (share, shale, sand) in enumerate(BOXES, start=1):
        path = os.path.join(folder, f"core-box-{number}.png")
        with open(path, "wb") as f:
            f.write(png_bytes(draw_box(number, share, shale, sand)))
        print(f"{os.path.normpath(path)}: {W} x {H}, header rows 0-{HEADER - 1}, footer from row {FOOTER}")


if __name__ == "__main__":
    main()
