#!/usr/bin/env python3
"""Writes a data file (.ldat8) of many Point Data tables, for timing and trying
the opening of large data files by hand (not a test fixture).

Usage: make_point_tables.py OUT.ldat8 [TABLES=2500] [ROWS=2000]

The defaults give 2,500 tables of 2,000 rows, about 93 MB.
"""
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    tables = int(sys.argv[2]) if len(sys.argv) > 2 else 2500
    rows = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    with open(out, "w", encoding="utf-8", newline="\n") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n')
        f.write('<WelmoraData xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
                'xsi:noNamespaceSchemaLocation="Welmora8.xsd">\n')
        f.write("\t<version>1</version>\n\t<header>\n"
                "\t\t<modified>2024-05-14T16:20:00Z</modified>\n"
                "\t\t<easting>0.000000000</easting>\n\t\t<northing>0.000000000</northing>\n"
                "\t\t<elevation>0</elevation>\n\t\t<collarElevation>0</collarElevation>\n"
                "\t\t<startDepth>100</startDepth>\n"
                f"\t\t<endDepth>{100 + rows * 0.25:g}</endDepth>\n\t</header>\n")
        for t in range(tables):
            lines = "\n".join(f"{100 + r * 0.25:.5f}\t{(r * 37 + t) % 1000 / 10:.4f}" for r in range(rows))
            f.write(f"\t<point>\n\t\t<name>Curve {t + 1}</name>\n\t\t<group>Logs</group>\n"
                    f"\t\t<rowData><![CDATA[{lines}\n]]></rowData>\n"
                    "\t\t<columnWidth>80</columnWidth>\n\t\t<columnWidth>80</columnWidth>\n\t</point>\n")
        f.write("</WelmoraData>\n")


if __name__ == "__main__":
    main()
