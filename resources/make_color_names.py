#!/usr/bin/env python3
"""Writes "Color Names.Tab", the Munsell colour table the program ships.

Each line is a Munsell notation, its display colour as a decimal colour value
(red in the low byte, then green, then blue) and the type code 2, separated by
tabs. Lines of any other form (such as the comment lines at the top) are not
entries.

The display colours are worked out here, as screen colours for colour strips
and pickers, not as colorimetric references:
- Munsell value V gives the luminance factor Y through the fifth-order
  polynomial of ASTM D1535 (Y in percent of the reference white).
- Y gives CIE L*; Munsell chroma C gives the CIELAB chroma C*ab = 5 C; the hue
  angle is interpolated round the circle between the angles of the ten principal
  hues (5R, 5YR, ... 5RP), roughly where those hues lie in CIELAB.
- CIELAB (D65 white) goes to sRGB; notations whose colour falls outside the
  sRGB gamut are left out.

Run: python3 make_color_names.py > "Color Names.Tab"
"""

import math
import sys

HUE_LETTERS = ["R", "YR", "Y", "GY", "G", "BG", "B", "PB", "P", "RP"]
# CIELAB hue angles (degrees) of the principal hues 5R, 5YR, ... 5RP.
PRINCIPAL_ANGLES = [24.0, 62.0, 91.0, 118.0, 163.0, 198.0, 237.0, 280.0, 316.0, 352.0]
HUE_STEPS = [2.5, 5.0, 7.5, 10.0]
VALUES = [1, 2, 2.5, 3, 4, 5, 6, 7, 8, 8.5, 9, 9.5]
CHROMAS = [1, 2, 3, 4, 6, 8, 10, 12, 14, 16]
NEUTRAL_VALUES = [1, 2, 2.5, 3, 4, 5, 6, 7, 8, 8.5, 9, 9.5]
CHROMA_TO_CAB = 5.0

# D65 reference white.
XN, YN, ZN = 0.95047, 1.0, 1.08883


def value_to_y(v):
    """ASTM D1535: luminance factor (0..1) of Munsell value v."""
    y = 1.1914 * v - 0.22533 * v**2 + 0.23352 * v**3 - 0.020484 * v**4 + 0.00081939 * v**5
    return min(y / 100.0, 1.0)


def hue_angle(step, letter_index):
    """CIELAB hue angle of the hue step (2.5 .. 10) of principal hue letter_index."""
    # Position on the circle in Munsell hue units, 5R at 5, 5YR at 15, ...
    position = letter_index * 10.0 + step
    # Interpolate between the principal hues on either side.
    below = math.floor((position - 5.0) / 10.0)
    t = (position - 5.0 - below * 10.0) / 10.0
    a0 = PRINCIPAL_ANGLES[below % 10]
    a1 = PRINCIPAL_ANGLES[(below + 1) % 10]
    if a1 < a0:
        a1 += 360.0
    return (a0 + t * (a1 - a0)) % 360.0


def lab_to_srgb(l, a, b):
    """CIELAB (D65) to sRGB bytes, or None when outside the gamut."""
    fy = (l + 16.0) / 116.0
    fx = fy + a / 500.0
    fz = fy - b / 200.0

    def finv(t):
        return t**3 if t > 6.0 / 29.0 else 3 * (6.0 / 29.0) ** 2 * (t - 4.0 / 29.0)

    x, y, z = XN * finv(fx), YN * finv(fy), ZN * finv(fz)
    rl = 3.2404542 * x - 1.5371385 * y - 0.4985314 * z
    gl = -0.9692660 * x + 1.8760108 * y + 0.0415560 * z
    bl = 0.0556434 * x - 0.2040259 * y + 1.0572252 * z
    out = []
    for c in (rl, gl, bl):
        if c < -0.002 or c > 1.002:
            return None
        c = min(max(c, 0.0), 1.0)
        c = 12.92 * c if c <= 0.0031308 else 1.055 * c ** (1 / 2.4) - 0.055
        out.append(int(round(c * 255)))
    return out


def lightness(v):
    y = value_to_y(v)
    return 116.0 * (y ** (1 / 3) if y > (6 / 29) ** 3 else y / (3 * (6 / 29) ** 2) + 4 / 29) - 16.0


def number(x):
    return ("%g" % x)


def color_value(rgb):
    r, g, b = rgb
    return r | (g << 8) | (b << 16)


def main(out):
    out.write("Munsell notations with display colours; tab-separated notation, colour, type.\n")
    out.write("Written by make_color_names.py.\n")
    for v in NEUTRAL_VALUES:
        rgb = lab_to_srgb(lightness(v), 0.0, 0.0)
        out.write("N %s/\t%d\t2\n" % (number(v), color_value(rgb)))
    for letter_index, letter in enumerate(HUE_LETTERS):
        for step in HUE_STEPS:
            angle = math.radians(hue_angle(step, letter_index))
            for v in VALUES:
                l = lightness(v)
                for c in CHROMAS:
                    cab = CHROMA_TO_CAB * c
                    rgb = lab_to_srgb(l, cab * math.cos(angle), cab * math.sin(angle))
                    if rgb is None:
                        continue
                    out.write("%s%s %s/%s\t%d\t2\n" % (number(step), letter, number(v), number(c), color_value(rgb)))


if __name__ == "__main__":
    main(sys.stdout)
