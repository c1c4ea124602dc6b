#!/usr/bin/env python3
"""Adds the value tables of the sample borehole BH-101 (gamma, resistivity, the two
porosities, the gamma colour table and the moisture samples) to
resources/samples/BH-101.ldat8, replacing the ones a previous run added.

The values follow the lithology of the sample with a seeded noise, so every run
writes the same bytes, in the form the program writes its data files."""
import math
import pathlib
import random
import re

SAMPLE = pathlib.Path(__file__).resolve().parent.parent / "resources" / "samples" / "BH-101.ldat8"

# top, base, gamma (API), resistivity (ohm m), neutron porosity %, density porosity %, moisture %
LAYERS = [
    (0.0, 0.6, 75, 15, 42, 30, 24),     # topsoil
    (0.6, 4.2, 115, 8, 41, 26, 21),     # clay
    (4.2, 9.8, 45, 60, 27, 31, 12),     # sand: the porosities cross
    (9.8, 10.3, 30, 180, 20, 24, 8),    # gravel
    (10.3, 17.5, 65, 25, 31, 27, 16),   # silty sand
    (17.5, 24.0, 140, 5, 38, 16, 18),   # shale
    (24.0, 31.2, 50, 85, 19, 22, 9),    # sandstone: crossing again
    (31.2, 38.6, 95, 20, 29, 18, 14),   # siltstone
    (38.6, 45.0, 22, 400, 9, 8, 4),     # limestone
]
COAL = (21.2, 21.5)  # the coal seam inside the shale reads low gamma, high resistivity


def layer_at(depth):
    for layer in LAYERS:
        if layer[0] <= depth < layer[1]:
            return layer
    return LAYERS[-1]


def blended(depth, column):
    """The layer value, eased over 0.3 m across each boundary as a logging tool sees it."""
    here = layer_at(depth)[column]
    for top, base, *_ in LAYERS[1:]:
        if abs(depth - top) < 0.3:
            above = layer_at(top - 0.01)[column]
            below = layer_at(top)[column]
            w = (depth - top + 0.3) / 0.6
            return above + (below - above) * w
    return here


def fmt(value, decimals):
    text = "%.*f" % (decimals, value)
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def point_table(name, rows, decimals):
    lines = "".join("%s\t%s\r\n" % (fmt(d, 2), fmt(v, decimals)) for d, v in rows)
    return ("\t<point>\r\n\t\t<name>%s</name>\r\n\t\t<group/>\r\n\t\t<rowData><![CDATA[%s]]></rowData>\r\n"
            "\t\t<columnWidth>80</columnWidth>\r\n\t\t<columnWidth>80</columnWidth>\r\n\t</point>\r\n"
            % (name, lines))


def main():
    rnd = random.Random(101)
    depths = [i * 0.25 for i in range(0, 181)]  # 0 to 45 m
    gamma, resistivity, neutron, density = [], [], [], []
    for d in depths:
        g = blended(d, 2) * (1 + rnd.uniform(-0.08, 0.08))
        r = blended(d, 3) * math.exp(rnd.uniform(-0.2, 0.2))
        n = blended(d, 4) + rnd.uniform(-1.5, 1.5)
        p = blended(d, 5) + rnd.uniform(-1.5, 1.5)
        if COAL[0] <= d <= COAL[1]:
            g, r, n, p = 20 + rnd.uniform(0, 5), 300 * math.exp(rnd.uniform(-0.2, 0.2)), 45, 40
        gamma.append((d, g))
        resistivity.append((d, r))
        neutron.append((d, max(n, 1)))
        density.append((d, max(p, 1)))

    colors = ("\t<colorTable>\r\n\t\t<name>Gamma Colors</name>\r\n")
    # TColor is 0x00BBGGRR: clean (yellow), mixed (green), shaly (brown).
    for low, high, color in ((0, 50, 0x00E0FF), (50, 100, 0x40B040), (100, 200, 0x2A5A8B)):
        colors += ("\t\t<item>\r\n\t\t\t<minimumValue>%d</minimumValue>\r\n\t\t\t<maximumValue>%d</maximumValue>"
                   "\r\n\t\t\t<color>%d</color>\r\n\t\t</item>\r\n" % (low, high, color))
    colors += "\t\t<columnWidth>80</columnWidth>\r\n" * 3 + "\t</colorTable>\r\n"

    # Moisture: one laboratory sample of half a metre every three metres.
    moisture = ""
    for i in range(15):
        top = 1.0 + 3 * i
        base = top + 0.5
        value = blended(top + 0.25, 6) + rnd.uniform(-1.5, 1.5)
        text = "<2" if i == 13 else fmt(value, 1)
        moisture += "%s\t%s\t%s\r\n" % (fmt(top, 2), fmt(base, 2), text)
    intervals = ("\t<interval>\r\n\t\t<name>Moisture</name>\r\n\t\t<group/>\r\n\t\t<rowData><![CDATA[%s]]></rowData>\r\n"
                 + "\t\t<columnWidth>80</columnWidth>\r\n" * 3 + "\t</interval>\r\n") % moisture

    added = (point_table("Gamma", gamma, 1) + point_table("Resistivity", resistivity, 2)
             + point_table("Neutron Porosity", neutron, 1) + point_table("Density Porosity", density, 1)
             + colors + intervals)

    text = SAMPLE.read_bytes().decode("utf-8")
    for element in ("point", "interval", "colorTable"):
        text = re.sub(r"\t<%s>\r\n.*?\t</%s>\r\n" % (element, element), "", text, flags=re.S)
    text = text.replace("</WelmoraData>", added + "</WelmoraData>")
    SAMPLE.write_bytes(text.encode("utf-8"))


if __name__ == "__main__":
    main()
