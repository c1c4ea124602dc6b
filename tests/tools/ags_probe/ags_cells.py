#!/usr/bin/env python3
"""Compares the cells ags_probe --cells printed for an AGS file with the file itself.

Usage: ags_cells.py AGS_FILE PROBE_OUTPUT

The file is read here with the standard library alone (the csv module splits each
record), as the AGS 3 and AGS 4 rules lay it out, so the comparison shares no code
with the program's reader. A row is known by its group, its borehole key
(LOCA_ID / HOLE_ID) and its place among the rows of that key, so that groups read
in another order or joined still compare. Cells this script cannot know alone are
left out: those a <CONT> record continued, and values running over a line end. A
group the file holds more than once is compared by the values of each heading.
Exits with 1, listing the differences, when a cell differs or a row is missing.
"""
import csv
import sys
from collections import defaultdict

KEYS = ("LOCA_ID", "HOLE_ID")
SKIP = object()


def decode(data):
    try:
        return data.decode("utf-8-sig")
    except UnicodeDecodeError:
        return data.decode("cp1252")


def split(record):
    return [f.strip() for f in next(csv.reader([record], skipinitialspace=True))]


def records(lines):
    """Yields (text, whole): a line, or lines joined while a quote is open."""
    i = 0
    while i < len(lines):
        line = lines[i].strip()
        i += 1
        if line.count('"') % 2 == 0:
            yield line, True
            continue
        while i < len(lines) and line.count('"') % 2:
            line += "\n" + lines[i].strip()
            i += 1
        yield line, False


def broken(fields):
    """A row over several lines: its values that run over a line end are left out."""
    return [SKIP if "\n" in f else f for f in fields]


def read_ags4(lines):
    groups = []
    for text, whole in records(lines):
        if not text.startswith('"'):
            continue
        fields = split(text)
        role = fields[0].upper()
        if role == "GROUP":
            groups.append({"name": fields[1] if len(fields) > 1 else "", "headings": [], "rows": []})
        elif not groups:
            continue
        elif role == "HEADING":
            groups[-1]["headings"] = fields[1:]
        elif role == "DATA":
            groups[-1]["rows"].append(fields[1:] if whole else broken(fields[1:]))
    return groups


def read_ags3(lines):
    groups = []
    held = ""
    for text, whole in records(lines):
        if text.startswith('"**'):
            name = text[3:text.index('"', 3)] if '"' in text[3:] else text[3:]
            groups.append({"name": name.strip().lstrip("?"), "headings": [], "rows": []})
            held = ""
            continue
        if not groups or not text.startswith('"'):
            continue
        text = held + text
        if text.endswith(","):
            held = text
            continue
        held = ""
        fields = split(text)
        group = groups[-1]
        if not group["headings"] and fields[0].startswith("*"):
            group["headings"] = [f.lstrip("*").lstrip("?") for f in fields]
        elif fields[0].upper() == "<UNITS>":
            continue
        elif fields[0].upper() == "<CONT>":
            if group["rows"]:
                last = group["rows"][-1]
                for c, value in enumerate(fields[1:], start=1):
                    if value and c < len(last):
                        last[c] = SKIP
        else:
            group["rows"].append(fields if whole else broken(fields))
    return groups


def keyed(name, headings, rows, seen):
    """{(group, key, place, heading): value} of one block's rows."""
    cells = {}
    key_col = next((headings.index(k) for k in KEYS if k in headings), None)
    for row in rows:
        key = row[key_col] if key_col is not None and key_col < len(row) else ""
        place = seen[(name, key)]
        seen[(name, key)] += 1
        for c, heading in enumerate(headings):
            cells[(name, key, place, heading)] = row[c] if c < len(row) else ""
    return cells


def unescape(text):
    out, i = [], 0
    while i < len(text):
        if text[i] == "\\" and i + 1 < len(text):
            out.append({"n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(text[i + 1], text[i + 1]))
            i += 2
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def probe_blocks(path):
    blocks = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if parts[0] != "CELL" or len(parts) < 6:
                continue
            block = blocks.setdefault(parts[1], {"name": parts[2], "headings": [], "rows": []})
            row, heading = int(parts[3]), parts[4]
            if heading not in block["headings"]:
                block["headings"].append(heading)
            while len(block["rows"]) <= row:
                block["rows"].append({})
            block["rows"][row][heading] = unescape("\t".join(parts[5:]))
    result = []
    for block in blocks.values():
        rows = [[r.get(h, "") for h in block["headings"]] for r in block["rows"]]
        result.append({"name": block["name"], "headings": block["headings"], "rows": rows})
    return result


def main():
    ags, probe = sys.argv[1], sys.argv[2]
    with open(ags, "rb") as f:
        lines = decode(f.read()).splitlines()
    first = next((l.strip() for l in lines if l.strip().startswith('"')), "")
    groups = read_ags4(lines) if first.upper().startswith('"GROUP"') else read_ags3(lines)
    counts = defaultdict(int)
    for g in groups:
        counts[g["name"].upper()] += 1
    special = {"PROJ", "ABBR", "DICT", "CODE", "UNIT", "FILE", "TRAN", "TYPE", "LBSG", "STND"}
    got_blocks = [b for b in probe_blocks(probe) if b["name"].upper() not in special]
    seen = defaultdict(int)
    got = {}
    values = defaultdict(set)
    for b in got_blocks:
        got.update(keyed(b["name"].upper(), b["headings"], b["rows"], seen))
        for row in b["rows"]:
            for c, h in enumerate(b["headings"]):
                values[(b["name"].upper(), h)].add(row[c] if c < len(row) else "")
    problems, compared = [], 0
    seen = defaultdict(int)
    for g in groups:
        name = g["name"].upper()
        if name in special:
            continue
        for k, want in keyed(name, g["headings"], g["rows"], seen).items():
            if want is SKIP or k[1] is SKIP:
                continue
            compared += 1
            if counts[name] > 1:
                if want not in values[(name, k[3])]:
                    problems.append("%s %s: %r is nowhere in the reading" % (name, k[3], want))
            elif k not in got:
                problems.append("%s row %s #%d %s: missing, the file has %r" % (name, k[1], k[2], k[3], want))
            elif got[k] != want:
                problems.append("%s row %s #%d %s: read %r, the file has %r" % (name, k[1], k[2], k[3], got[k], want))
    for p in problems[:40]:
        print(p)
    print("%d cells compared, %d differ" % (compared, len(problems)))
    return 1 if problems or compared == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
