#!/usr/bin/env python3
"""Writes resources/Welmora8.DnPat, the starter pattern library of fifty geological fills.

Run by hand from anywhere (python3 scripts/make_starter_patterns.py); the output is
committed. Pass --table to print each pattern's number, name and tile (extent) in
pattern units, the table the starter-library test keeps.

How the patterns are drawn
--------------------------
Each pattern is laid out on a grid of whole "tile pixels": one grid step is one screen
pixel when the fill is drawn at density 3 on a 96 dpi screen, the usual on-screen
case (1250 pattern units make 72 pixels there). Laying the strokes on that grid keeps
lines, dots and gaps crisp and evenly spaced where the legend is read most. Every
coordinate is converted to pattern units (Y up) on output, and the tile's extent is
the grid's width and height converted the same way.

Rules every pattern keeps, because the fill repeats a pattern's extent:
- vertices lie inside the tile (0..W, 0..H); the largest X and Y are exactly W and H,
  so something always lies on the far edges: a line along an edge (shared with the
  neighbouring tile), or a mark whose box has the tile's far corner as its corner;
- marks that cannot be cut (dots, rings, triangles, smoothed shapes) never cross an
  edge: scattered marks are spread with distances measured around the tile, and
  regular rows are laid out so that the edge falls between marks;
- a stroke that runs over an edge is cut there and continued from the opposite
  edge (seg), so rows and stagger wrap seamlessly;
- every LINE and POLY has at least two vertices; pattern 0 stays empty.
"""
import math
import os
import random
import sys

UNITS_PER_PIXEL = 1250 / 72  # pattern units per tile pixel at density 3, 96 dpi

OPEN, SOLID = 1, 0  # brush styles as the file stores them

SHOW_GAPS = "--gaps" in sys.argv  # print how close each scattered mark came


def units(v, pixels, extent):
    """A grid coordinate in pattern units, scaled so that `pixels` maps to `extent`."""
    return int(math.floor(v * extent / pixels + 0.5))


class Tile:
    """One pattern's drawing on its grid of tile pixels (W by H, Y up)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.ex = int(math.floor(w * UNITS_PER_PIXEL + 0.5))
        self.ey = int(math.floor(h * UNITS_PER_PIXEL + 0.5))
        self.items = []

    # ---- plain graphics (vertices must already lie inside the tile) ----------
    def line(self, pts, width=1, catmull=False):
        assert len(pts) >= 2
        self.items.append(("LINE", list(pts), dict(width=width, catmull=catmull)))

    def poly(self, pts, fill=OPEN, width=1, catmull=False):
        assert len(pts) >= 2
        self.items.append(("POLY", list(pts), dict(width=width, catmull=catmull, fill=fill)))

    def circle(self, x0, y0, x1, y1, fill=OPEN, width=1):
        self.items.append(("CIRCLE", [(x0, y0), (x1, y1)], dict(width=width, fill=fill)))

    def rect(self, x0, y0, x1, y1, fill=OPEN, width=1):
        self.items.append(("RECT", [(x0, y0), (x1, y1)], dict(width=width, fill=fill)))

    # ---- marks built from them -------------------------------------------------
    def dot(self, x, y, d, fill=SOLID):
        """A dot (or ring) whose lower-left corner is (x, y), d pixels across."""
        self.circle(x, y, x + d, y + d, fill)

    def grain(self, x, y):
        """A one-pixel dot at (x, y) at density 3 that grows with the density: a circle
        whose corners are less than two pixels apart draws the pixel of its first
        corner, so the second lies one pixel right and down (up on the bottom row)."""
        self.circle(x, y, x + 1, y - 1 if y >= 1 else y + 1, SOLID)

    def seg(self, p, q, width=1):
        """A straight stroke from p to q that may run over the tile's edges: each part
        is drawn in the tile it crosses. Parts lying on the near edges (x = 0, y = 0)
        are left to the far-edge copy so no row or column is drawn twice."""
        (x0, y0), (x1, y1) = p, q
        kx0 = math.floor(min(x0, x1) / self.w) - 1
        kx1 = math.floor(max(x0, x1) / self.w) + 1
        ky0 = math.floor(min(y0, y1) / self.h) - 1
        ky1 = math.floor(max(y0, y1) / self.h) + 1
        for kx in range(kx0, kx1 + 1):
            for ky in range(ky0, ky1 + 1):
                part = clip_segment((x0 - kx * self.w, y0 - ky * self.h),
                                    (x1 - kx * self.w, y1 - ky * self.h), self.w, self.h)
                if part is None:
                    continue
                (a, b), (c, d) = part
                if (a == c == 0) or (b == d == 0):
                    continue
                self.line([(a, b), (c, d)], width)

    def hline(self, y, x0=0, x1=None, width=1):
        self.seg((x0, y), (self.w if x1 is None else x1, y), width)

    def dash(self, x, y, length, width=1):
        """A horizontal dash covering `length` pixels from x (wraps)."""
        self.seg((x, y), (x + length, y), width)

    def stroke(self, pts):
        """A polyline that also covers its last vertex's pixel (a line leaves out its
        end pixel): a one-pixel step back towards the previous vertex is appended, which
        draws that pixel and nothing else. Keeps small marks symmetric."""
        (px, py), (x, y) = pts[-2], pts[-1]
        if abs(x - px) >= abs(y - py):
            step = (x - math.copysign(1, x - px), y)
        else:
            step = (x, y - math.copysign(1, y - py))
        self.line(list(pts) + [step])

    def plus(self, x, y, arm):
        """An upright cross in the box (x, y)..(x + 2 arm, y + 2 arm)."""
        self.stroke([(x, y + arm), (x + 2 * arm, y + arm)])
        self.stroke([(x + arm, y), (x + arm, y + 2 * arm)])

    def saltire(self, x, y, arm):
        """A diagonal cross in the box (x, y)..(x + 2 arm, y + 2 arm)."""
        s = 2 * arm
        self.stroke([(x, y), (x + s, y + s)])
        self.stroke([(x, y + s), (x + s, y)])

    def vmark(self, x, y, w, h):
        """A V in the box (x, y)..(x + w, y + h): two strokes meeting at the bottom."""
        self.stroke([(x, y + h), (x + w / 2, y), (x + w, y + h)])

    def triangle(self, x, y, shape, fill=OPEN):
        self.poly([(x + a, y + b) for a, b in shape], fill)

    def wave(self, y, period, amp, steps=4, width=1):
        """A smoothed horizontal wave through the tile at height y (its axis), through
        `steps` vertices of a sine per period. It starts and ends on the axis, so the
        curve leaves the right edge with the slope it enters the left one and joins
        its neighbour smoothly."""
        n = round(self.w / period * steps)
        assert n * period == steps * self.w, "the wave must fit the tile width whole"
        pts = [(i * period / steps, y + amp * math.sin(2 * math.pi * i / steps)) for i in range(n + 1)]
        self.line([(x, round(v, 6)) for x, v in pts], width, catmull=True)

    # ---- output --------------------------------------------------------------
    def elements(self):
        """The graphics in pattern units."""
        out = []
        for kind, pts, opt in self.items:
            upts = [(units(x, self.w, self.ex), units(y, self.h, self.ey)) for x, y in pts]
            for ux, uy in upts:
                assert 0 <= ux <= self.ex and 0 <= uy <= self.ey, (kind, pts)
            out.append((kind, upts, opt))
        return out

    def extent(self):
        xs = [x for _, pts, _ in self.elements() for x, _ in pts]
        ys = [y for _, pts, _ in self.elements() for _, y in pts]
        return (max(xs, default=0), max(ys, default=0))


def clip_segment(p, q, w, h):
    """Liang-Barsky: the part of p-q inside 0..w by 0..h, None when none (or a point)."""
    (x0, y0), (x1, y1) = p, q
    dx, dy = x1 - x0, y1 - y0
    t0, t1 = 0.0, 1.0
    for pk, qk in ((-dx, x0), (dx, w - x0), (-dy, y0), (dy, h - y0)):
        if pk == 0:
            if qk < 0:
                return None
            continue
        t = qk / pk
        if pk < 0:
            t0 = max(t0, t)
        else:
            t1 = min(t1, t)
    if t1 - t0 <= 1e-9:
        return None

    def at(t):
        return (round(x0 + t * dx, 6), round(y0 + t * dy, 6))
    return at(t0), at(t1)


# ---- placing marks -----------------------------------------------------------------

def scatter(tile, sizes, seed, tries=80, first_at_corner=True):
    """Lower-left corners for marks of the given box sizes (w, h), spread evenly but
    irregularly (best candidate of `tries`, distances measured around the tile so the
    spread continues over the edges). The first mark takes the top-right corner,
    which puts the tile's far corner on it. Marks never cross an edge."""
    rnd = random.Random(seed)
    placed = []  # (cx, cy, radius)

    def gap(cx, cy, r):
        best = float("inf")
        for px, py, pr in placed:
            ddx = abs(cx - px)
            ddy = abs(cy - py)
            ddx = min(ddx, tile.w - ddx)
            ddy = min(ddy, tile.h - ddy)
            best = min(best, math.hypot(ddx, ddy) - r - pr)
        return best

    corners = []
    for i, (bw, bh) in enumerate(sizes):
        r = max(bw, bh) / 2
        if i == 0 and first_at_corner:
            x, y = tile.w - bw, tile.h - bh
        else:
            best = None
            for _ in range(tries):
                cx = math.floor(rnd.random() * (tile.w - bw + 1))
                cy = math.floor(rnd.random() * (tile.h - bh + 1))
                g = gap(cx + bw / 2, cy + bh / 2, r)
                if best is None or g > best[0]:
                    best = (g, cx, cy)
            _, x, y = best
        if placed and SHOW_GAPS:
            print(f"  seed {seed}: mark {i} {bw}x{bh} gap {gap(x + bw / 2, y + bh / 2, r):.1f}")
        placed.append((x + bw / 2, y + bh / 2, r))
        corners.append((x, y))
    return corners


def shard(rnd, size):
    """An angular triangle about `size` pixels across, corners at whole pixels,
    moved so its box starts at (0, 0)."""
    while True:
        a0 = rnd.random() * 2 * math.pi
        pts = []
        for k in range(3):
            a = a0 + k * 2 * math.pi / 3 + (rnd.random() - 0.5) * 1.2
            rr = size / 2 * (0.65 + 0.35 * rnd.random())
            pts.append((round(rr * math.cos(a)), round(rr * math.sin(a))))
        area = abs((pts[1][0] - pts[0][0]) * (pts[2][1] - pts[0][1]) -
                   (pts[2][0] - pts[0][0]) * (pts[1][1] - pts[0][1]))
        if area >= size * size / 3:
            break
    mx = min(p[0] for p in pts)
    my = min(p[1] for p in pts)
    return [(x - mx, y - my) for x, y in pts]


def box(shape):
    return (max(p[0] for p in shape), max(p[1] for p in shape))


# ---- the fifty patterns --------------------------------------------------------------
# Each builder returns the Tile of one pattern. Sizes are in tile pixels.

def at(t, x, width):
    """x brought into the tile; the mark of that width must not cross the edge
    (marks that cannot be cut are placed so they never do)."""
    x %= t.w
    assert x + width <= t.w, ("mark crosses the tile edge", x, width, t.w)
    return x


def dots(w, h, n, d, seed):
    t = Tile(w, h)
    for x, y in scatter(t, [(d, d)] * n, seed):
        t.dot(x, y, d)
    return t


# Dot sizes. A 3-pixel dot is the smallest that reads as round on screen (a plus of
# five pixels); one pixel is a grain; 5 is a coarse grain.
GRAIN, DOT, COARSE = 1, 3, 5


def sand():
    return dots(72, 72, 44, DOT, seed=101)


def fine_sand():
    return dots(72, 72, 180, GRAIN, seed=102)


def coarse_sand():
    return dots(72, 72, 20, COARSE, seed=103)


def dots_in_bands(t, lines, d, per_band, seed, margin=3):
    """Scattered dots in the strips between horizontal lines at the heights given."""
    ys = sorted(lines)
    for i, (lo, hi) in enumerate(zip(ys, ys[1:])):
        band = Tile(t.w, hi - lo - 2 * margin - d + 1)
        for x, y in scatter(band, [(d, d)] * per_band, seed + i, first_at_corner=False):
            t.dot(x, lo + margin + y, d)


def sandstone():
    t = Tile(72, 36)
    t.hline(36)
    t.hline(18)
    dots_in_bands(t, [0, 18, 36], DOT, 10, seed=104, margin=2)
    return t


def silt_row(t, y, offset, period=12, dash=5):
    """Dot, gap, dash, gap, repeating along the row; offset moves it (wraps)."""
    gap = (period - dash - 1) // 2
    for x in range(0, t.w, period):
        t.grain(at(t, x + offset + gap, 1), y)
        t.dash(x + offset + period - dash, y, dash)


def silt():
    t = Tile(72, 36)
    for i, y in enumerate(range(36, 0, -6)):
        silt_row(t, y, 6 * (i % 2))
    return t


def siltstone():
    t = Tile(72, 36)
    t.hline(36)
    t.hline(18)
    for i, y in enumerate((30, 24, 12, 6)):
        silt_row(t, y, 6 * (i % 2))
    return t


def clay():
    t = Tile(72, 36)
    for y in range(36, 0, -4):
        t.hline(y)
    return t


def claystone():
    t = Tile(72, 36)
    for i, y in enumerate(range(36, 0, -6)):
        t.hline(y)
        for x in range(6 * (i % 2) + 3, 72, 12):
            t.line([(x, y - 2), (x, y - 5)])
    return t


def staggered_dashes(t, rows, period, length, stagger):
    for i, y in enumerate(rows):
        for x in range(0, t.w, period):
            t.dash(x + stagger * (i % 2), y, length)


def shale():
    t = Tile(72, 24)
    staggered_dashes(t, range(24, 0, -4), 12, 8, 6)
    return t


def mudstone():
    # broken lines alternating with dotted lines
    t = Tile(72, 16)
    for i, y in enumerate(range(16, 0, -4)):
        if i % 2 == 0:
            for x in range(0, 72, 12):
                t.dash(x + 3 * i, y, 10)
        else:
            for x in range(1, 72, 3):
                t.grain(x, y)
    return t


def sandy_clay():
    t = Tile(72, 32)
    for i, y in enumerate(range(32, 0, -8)):
        t.hline(y)
        for x in range(6 * (i % 2) + 2, 72, 12):
            t.dot(x, y - 6, DOT)
    return t


def mixed(t, kinds, seed):
    """Scatters marks of several kinds, each (emit(t, x, y), (w, h)); the first
    takes the top-right corner."""
    for (emit, _), (x, y) in zip(kinds, scatter(t, [k[1] for k in kinds], seed)):
        emit(t, x, y)


def ring(d):
    return (lambda t, x, y: t.dot(x, y, d, OPEN)), (d, d)


def solid(d):
    return (lambda t, x, y: t.dot(x, y, d, SOLID)), (d, d)


def dash_mark(length):
    return (lambda t, x, y: t.dash(x, y, length)), (length, 0)


def grain_mark():
    return (lambda t, x, y: t.grain(x, y)), (1, 1)


def shard_mark(shape, fill=OPEN):
    return (lambda t, x, y: t.triangle(x, y, shape, fill)), box(shape)


def plus_mark(arm):
    return (lambda t, x, y: t.plus(x, y, arm)), (2 * arm, 2 * arm)


def saltire_mark(arm):
    return (lambda t, x, y: t.saltire(x, y, arm)), (2 * arm, 2 * arm)


def clayey_sand():
    t = Tile(72, 72)
    mixed(t, [solid(DOT)] + [dash_mark(6)] * 7 + [solid(DOT)] * 36, seed=112)
    return t


def silty_sand():
    t = Tile(72, 72)
    mixed(t, [solid(DOT)] + [dash_mark(4)] * 18 + [solid(DOT)] * 28, seed=113)
    return t


def gravel():
    t = Tile(72, 72)
    mixed(t, [ring(10)] + [ring(10), ring(7), ring(8)] * 5 + [ring(7)] * 2, seed=114)
    return t


def sandy_gravel():
    t = Tile(72, 72)
    mixed(t, [ring(9)] + [ring(9), ring(7)] * 5 + [solid(DOT)] * 18, seed=115)
    return t


def conglomerate():
    t = Tile(72, 48)
    t.hline(48)
    t.hline(24)
    for lo, seed in ((0, 116), (24, 117)):
        band = Tile(72, 20)
        kinds = [ring(9), ring(7), ring(9), ring(6)] + [solid(DOT)] * 5
        for (emit, _), (x, y) in zip(kinds, scatter(band, [k[1] for k in kinds], seed,
                                                    first_at_corner=False)):
            emit(t, x, lo + 2 + y)
    return t


def shards(n, size, seed):
    rnd = random.Random(seed)
    return [shard(rnd, size) for _ in range(n)]


def breccia():
    t = Tile(72, 72)
    mixed(t, [shard_mark(s) for s in shards(14, 12, seed=118)], seed=218)
    return t


def till():
    t = Tile(72, 72)
    tris = shards(6, 9, seed=119)
    kinds = [ring(7)]
    for i in range(6):
        kinds += [shard_mark(tris[i]), dash_mark(6), ring(6 if i % 2 else 8), solid(DOT)]
    mixed(t, kinds, seed=219)
    return t


def clast(rnd, w, h, corners=8):
    """A rounded clast outline about w by h pixels: corners on an ellipse with their
    angles and distances a little irregular, moved so its box starts at (0, 0)."""
    pts = []
    for k in range(corners):
        a = (k + (rnd.random() - 0.5) * 0.3) * 2 * math.pi / corners
        f = 0.84 + 0.16 * rnd.random()
        pts.append((round(w / 2 * f * math.cos(a)), round(h / 2 * f * math.sin(a))))
    mx = min(p[0] for p in pts)
    my = min(p[1] for p in pts)
    return [(x - mx, y - my) for x, y in pts]


def boulders():
    t = Tile(72, 72)
    rnd = random.Random(119)
    sizes = [(30, 24), (26, 21), (20, 17), (16, 13), (12, 10)]
    kinds = []
    for w, h in sizes:
        shape = clast(rnd, w, h)
        kinds.append(((lambda s: (lambda t, x, y: t.poly([(x + a, y + b) for a, b in s], OPEN,
                                                         catmull=True)))(shape), box(shape)))
    mixed(t, kinds, seed=319)
    return t


def upright(t, x, lo, hi, k):
    t.seg((x, hi), (x, lo))


def slanted(t, x, lo, hi, k):
    t.seg((x - 3, lo), (x + 3, hi))


# Brick joints start a quarter brick in by default, so no brick is centred on the
# tile edge and a mark in the middle of a brick never needs cutting.
BRICK_SHIFT = 6


def brick_rows(t, row_h=12, brick=24, joint=upright, shift=BRICK_SHIFT):
    """Bed lines every row_h and head joints every `brick`, half a brick along in
    every other row; joint(t, x, bottom, top, k) draws the k-th joint of a row."""
    for r, top in enumerate(range(t.h, 0, -row_h)):
        t.hline(top)
        for k, x in enumerate(range(shift + (brick // 2) * (r % 2), t.w, brick)):
            joint(t, x, top - row_h, top, k)


def limestone():
    t = Tile(48, 24)
    brick_rows(t)
    return t


def dolomite():
    t = Tile(48, 24)
    brick_rows(t, joint=slanted)
    return t


def dolomitic_limestone():
    t = Tile(48, 24)
    brick_rows(t, joint=lambda t, x, lo, hi, k: (slanted if k % 2 else upright)(t, x, lo, hi, k))
    return t


def in_each_brick(t, mark, row_h=12, brick=24, shift=BRICK_SHIFT):
    """mark(t, x, top) once for every brick; x is the brick's left joint."""
    for r, top in enumerate(range(t.h, 0, -row_h)):
        for x in range(shift + (brick // 2) * (r % 2), t.w, brick):
            mark(t, x, top)


def chalk():
    t = Tile(48, 24)
    brick_rows(t)
    in_each_brick(t, lambda t, x, top: t.dot(at(t, x + 11, DOT), top - 8, DOT))
    return t


def marl():
    t = Tile(48, 24)
    t.hline(24)
    for x in (BRICK_SHIFT, BRICK_SHIFT + 24):
        upright(t, x, 12, 24, 0)
    t.hline(12)
    staggered_dashes(t, (8, 4), 12, 6, 6)
    return t


def oolitic_limestone():
    t = Tile(48, 24)
    # two ooids a brick, the tile edge passing between them or along a joint
    brick_rows(t, shift=0)

    def ooids(t, x, top):
        t.dot(at(t, x + 4, 6), top - 9, 6, OPEN)
        t.dot(at(t, x + 14, 6), top - 9, 6, OPEN)
    in_each_brick(t, ooids, shift=0)
    return t


def chert():
    t = Tile(72, 72)
    mixed(t, [shard_mark(s, SOLID) for s in shards(16, 8, seed=126)], seed=226)
    return t


def coal():
    t = Tile(36, 36)
    t.rect(0, 0, 36, 36, SOLID)
    return t


def lignite():
    t = Tile(72, 16)
    for i, y in enumerate((16, 8)):
        for x in range(18 * i, 72 + 18 * i, 36):
            # bands of 30 by 3 pixels, cut where one runs over the edge
            a, b = x % 72, x % 72 + 30
            if b <= 72:
                t.rect(a, y - 3, b, y, SOLID)
            else:
                t.rect(a, y - 3, 72, y, SOLID)
                t.rect(0, y - 3, b - 72, y, SOLID)
    return t


def peat():
    t = Tile(72, 36)
    for i, y in enumerate((31, 22, 13, 4)):
        for x in range(9 * (i % 2), 72, 18):
            t.dash(x, y, 9)
            cx = at(t, x + 4, 1)
            t.line([(cx, y + 1), (cx, y + 5)])
            t.line([(cx - 2, y + 1), (cx - 3, y + 4)])
            t.line([(cx + 2, y + 1), (cx + 3, y + 4)])
    return t


def topsoil():
    t = Tile(72, 36)
    for i, y in enumerate((32, 14)):
        for x in range(9 * (i % 2), 72, 18):
            t.vmark(at(t, x + 12, 6), y, 6, 4)
            for dx, dy in ((1, -5), (6, -8), (11, -4), (15, -9)):
                t.grain(at(t, x + dx, 1), y + dy)
    return t


def diagonals(t, spacing, rising=True):
    """Parallel 45-degree lines every `spacing` pixels along X, wrapped."""
    for c in range(0, t.w, spacing):
        if rising:
            t.seg((c, 0), (c + t.h, t.h))
        else:
            t.seg((c, t.h), (c + t.h, 0))


def fill():
    t = Tile(36, 36)
    diagonals(t, 12, True)
    diagonals(t, 12, False)
    return t


def anhydrite():
    t = Tile(36, 36)
    diagonals(t, 9, True)
    return t


def gypsum():
    t = Tile(48, 24)
    for y in (24, 12):
        t.line([(k * 6, y - 6 * (k % 2)) for k in range(9)])
    return t


def halite():
    t = Tile(36, 36)
    for x in range(0, 36, 12):
        for y in range(0, 36, 12):
            t.rect(x + 5, y + 5, x + 12, y + 12)
    return t


def granite():
    t = Tile(72, 72)
    mixed(t, [plus_mark(2)] * 22, seed=135)
    return t


def basalt():
    t = Tile(72, 20)
    for i, y in enumerate((14, 4)):
        for x in range(6 * (i % 2), 72, 12):
            t.vmark(x, y, 6, 6)
    return t


def tuff():
    t = Tile(72, 36)
    for i, y in enumerate((36, 18)):
        for x in range(9 * (i % 2), 72, 18):
            t.vmark(at(t, x + 14, 4), y - 4, 4, 4)
            t.grain(at(t, x + 5, 1), y - 10)
            t.grain(at(t, x + 9, 1), y - 3)
    return t


def igneous():
    t = Tile(72, 72)
    mixed(t, [saltire_mark(2)] * 22, seed=138)
    return t


def gneiss():
    t = Tile(72, 24)
    for y in (21, 18, 9):
        t.wave(y, 36, 3, steps=8)
    return t


def schist():
    t = Tile(72, 24)
    for i, y in enumerate((22, 16, 10, 4)):
        for x in range(12 * (i % 2), 72, 24):
            t.line([(x, y), (x + 4, y + 2), (x + 8, y - 1), (x + 12, y + 1)], catmull=True)
    return t


def slate():
    # rows a third of a dash period along from each other, so the dashes do not line
    # up into continuous slanted lines
    t = Tile(72, 12)
    for i, y in enumerate((12, 8, 4)):
        for x in range(0, 72, 9):
            t.seg((x + 3 * i, y - 2), (x + 3 * i + 4, y))
    return t


def quartzite():
    # dots and short slanted joints alternating like the squares of a chessboard
    t = Tile(36, 18)
    for r, y in enumerate((18, 9)):
        for x in range(0, 36, 18):
            jx = x + 9 * (r % 2)
            dx = x + 9 * (1 - r % 2)
            t.seg((jx + 6, y - 6), (jx + 9, y))
            t.dot(at(t, dx + 6, DOT), y - 5, DOT)
    return t


def metamorphic():
    t = Tile(72, 36)
    t.wave(32, 36, 4, steps=8)
    t.wave(14, 36, 4, steps=8)
    return t


def bentonite():
    t = Tile(36, 36)
    diagonals(t, 6, True)
    diagonals(t, 6, False)
    return t


def grout():
    t = Tile(72, 72)
    kinds = [solid(DOT)]
    for s in shards(16, 8, seed=145):
        kinds += [shard_mark(s), solid(DOT), grain_mark(), grain_mark()]
    mixed(t, kinds, seed=245)
    return t


def gravel_pack():
    t = Tile(72, 72)
    mixed(t, [ring(6)] * 52, seed=146)
    return t


def sand_pack():
    t = Tile(36, 10)
    for r, y in enumerate((7, 2)):
        for x in range(3 * (r % 2), 36, 6):
            t.dot(x, y, DOT)
    return t


def screen():
    t = Tile(48, 16)
    for r, y in enumerate((12, 4)):
        for x in range(1 + 8 * (r % 2), 48, 16):
            t.rect(x, y, x + 7, y + 4)
    return t


def casing():
    t = Tile(36, 36)
    for x in range(6, 37, 6):
        t.seg((x, 36), (x, 0))
    return t


def water():
    t = Tile(48, 12)
    t.wave(10, 24, 2, steps=8)
    return t


PATTERNS = [
    (1, "Sand", sand),
    (2, "Fine sand", fine_sand),
    (3, "Coarse sand", coarse_sand),
    (4, "Sandstone", sandstone),
    (5, "Silt", silt),
    (6, "Siltstone", siltstone),
    (7, "Clay", clay),
    (8, "Claystone", claystone),
    (9, "Shale", shale),
    (10, "Mudstone", mudstone),
    (11, "Sandy clay", sandy_clay),
    (12, "Clayey sand", clayey_sand),
    (13, "Silty sand", silty_sand),
    (14, "Gravel", gravel),
    (15, "Sandy gravel", sandy_gravel),
    (16, "Conglomerate", conglomerate),
    (17, "Breccia", breccia),
    (18, "Till", till),
    (19, "Boulders", boulders),
    (20, "Limestone", limestone),
    (21, "Dolomite", dolomite),
    (22, "Dolomitic limestone", dolomitic_limestone),
    (23, "Chalk", chalk),
    (24, "Marl", marl),
    (25, "Oolitic limestone", oolitic_limestone),
    (26, "Chert", chert),
    (27, "Coal", coal),
    (28, "Lignite", lignite),
    (29, "Peat", peat),
    (30, "Topsoil", topsoil),
    (31, "Fill", fill),
    (32, "Anhydrite", anhydrite),
    (33, "Gypsum", gypsum),
    (34, "Halite", halite),
    (35, "Granite", granite),
    (36, "Basalt", basalt),
    (37, "Tuff", tuff),
    (38, "Igneous", igneous),
    (39, "Gneiss", gneiss),
    (40, "Schist", schist),
    (41, "Slate", slate),
    (42, "Quartzite", quartzite),
    (43, "Metamorphic", metamorphic),
    (44, "Bentonite", bentonite),
    (45, "Grout", grout),
    (46, "Gravel pack", gravel_pack),
    (47, "Sand pack", sand_pack),
    (48, "Screen", screen),
    (49, "Casing", casing),
    (50, "Water", water),
]


# ---- the file ------------------------------------------------------------------------

def element_xml(kind, pts, opt, indent):
    """One graphic element in the library file's readable layout."""
    t = "\t" * indent
    lines = [f"{t}<{kind}>"]

    def text(name, value):
        lines.append(f"{t}\t<{name}>{value}</{name}>")
    if kind == "LINE":
        text("LINEWIDTH", opt["width"])
        text("CATMULL", 1 if opt["catmull"] else 0)
    elif kind == "POLY":
        text("CATMULL", 1 if opt["catmull"] else 0)
        text("FILLSTYLE", opt["fill"])
        text("LINEWIDTH", opt["width"])
    else:
        text("FILLSTYLE", opt["fill"])
        text("LINEWIDTH", opt["width"])
    lines.append(f"{t}\t<VERTICES>")
    for x, y in pts:
        lines.append(f'{t}\t\t<VERTEX X="{x}" Y="{y}"/>')
    lines.append(f"{t}\t</VERTICES>")
    lines.append(f"{t}</{kind}>")
    return lines


def build():
    tiles = {}
    for number, name, builder in PATTERNS:
        tile = builder()
        assert tile.extent() == (tile.ex, tile.ey), (number, name, tile.extent(), (tile.ex, tile.ey))
        tiles[number] = (name, tile)
    assert sorted(tiles) == list(range(1, 51))
    return tiles


def library_text(tiles):
    lines = ['<?xml version="1.0" encoding="utf-8"?>', '<PATTERNS VERSION="1.0">',
             '\t<PATTERN PINDEX="0"/>']
    for number in range(1, 51):
        _, tile = tiles[number]
        lines.append(f'\t<PATTERN PINDEX="{number}">')
        for kind, pts, opt in tile.elements():
            lines.extend(element_xml(kind, pts, opt, 2))
        lines.append("\t</PATTERN>")
    lines.append("</PATTERNS>")
    return "".join(line + "\r\n" for line in lines)


def main():
    tiles = build()
    if "--table" in sys.argv:
        for number in range(1, 51):
            name, tile = tiles[number]
            print(f'    {{{number}, "{name}", {tile.ex}, {tile.ey}}},')
        return
    here = os.path.dirname(os.path.abspath(__file__))
    target = os.path.join(here, "..", "resources", "Welmora8.DnPat")
    with open(target, "wb") as f:
        f.write(library_text(tiles).encode("utf-8"))
    print(f"wrote {os.path.normpath(target)}")


if __name__ == "__main__":
    main()
