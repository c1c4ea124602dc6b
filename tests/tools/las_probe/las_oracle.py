#!/usr/bin/env python3
"""A LAS 2.0 reader of its own, written from the standard and sharing nothing with
the program's: prints the null value, each curve's mnemonic and unit and every row
of the ~A section, in the form `las_probe list` prints.

    las_oracle.py FILE
"""
import sys


def header_fields(line):
    """MNEM.UNIT  DATA : DESCRIPTION -> (mnemonic, unit, data)."""
    dot = line.index(".")
    mnemonic = line[:dot].strip()
    rest = line[dot + 1:]
    # The unit runs from the period to the first space; none when a space follows.
    space = rest.find(" ")
    unit = rest if space < 0 else rest[:space]
    rest = "" if space < 0 else rest[space:]
    colon = rest.rfind(":")
    data = (rest if colon < 0 else rest[:colon]).strip()
    return mnemonic, unit.strip(), data


def read(path):
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    section = None
    null = None
    wrap = False
    curves = []
    values = []
    for raw in text.splitlines():
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line.startswith("~"):
            section = line[1:2].upper()
            continue
        if section == "V":
            mnemonic, _, data = header_fields(line)
            if mnemonic.upper() == "WRAP":
                wrap = data.upper() == "YES"
        elif section == "W":
            mnemonic, _, data = header_fields(line)
            if mnemonic.upper() == "NULL":
                null = float(data)
        elif section == "C":
            mnemonic, unit, _ = header_fields(line)
            curves.append((mnemonic, unit))
        elif section == "A":
            fields = line.split()
            # Without wrapping every line is one depth step of one value per curve.
            if not wrap and len(fields) != len(curves):
                raise SystemExit("%s: a data line of %d values for %d curves" % (path, len(fields), len(curves)))
            values.extend(fields)
    if null is None or not curves:
        raise SystemExit("%s: no NULL item or no curves" % path)
    width = len(curves)
    if len(values) % width != 0:
        raise SystemExit("%s: %d values do not make rows of %d" % (path, len(values), width))
    print("NULL %.4f" % null)
    for mnemonic, unit in curves:
        print("CURVE %s %s" % (mnemonic, unit or "-"))
    for start in range(0, len(values), width):
        row = []
        for text in values[start:start + width]:
            value = float(text)
            row.append("NULL" if value == null else "%.4f" % value)
        print("ROW " + " ".join(row))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit("usage: las_oracle.py FILE")
    read(sys.argv[1])
