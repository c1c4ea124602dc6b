"""The independent reader and writer of the workbook oracle test: openpyxl.

    xlsx_oracle.py list FILE    prints what openpyxl reads, in the probe's form
    xlsx_oracle.py write FILE   writes a workbook with openpyxl for our reader
"""
import datetime
import sys

import openpyxl
from openpyxl.utils import get_column_letter


def text(value):
    out = []
    for ch in value:
        if ch == "\\":
            out.append("\\\\")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\t":
            out.append("\\t")
        elif ord(ch) < 0x20:
            out.append("\\x%02x" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)


def number(value):
    if isinstance(value, float) and value.is_integer() and abs(value) < 1e15:
        value = int(value)
    return repr(value)


def cell_line(cell):
    value = cell.value
    if cell.data_type == "e":
        return "e " + str(value)
    if cell.data_type == "f":
        return "f " + str(value)
    if isinstance(value, bool):
        return "b TRUE" if value else "b FALSE"
    if isinstance(value, datetime.datetime):
        rounded = value + datetime.timedelta(milliseconds=500)
        return "d " + rounded.strftime("%Y-%m-%dT%H:%M:%S")
    if isinstance(value, (int, float)):
        return "n " + number(value)
    if isinstance(value, str):
        return "s " + text(value)
    return "? %r" % (value,)


def list_workbook(path):
    book = openpyxl.load_workbook(path)
    for sheet in book.worksheets:
        cells = [c for row in sheet.iter_rows() for c in row if c.value is not None]
        hidden = " (hidden)" if sheet.sheet_state != "visible" else ""
        if not cells:
            print("sheet %s%s empty" % (sheet.title, hidden))
            continue
        first_row = min(c.row for c in cells)
        last_row = max(c.row for c in cells)
        first_col = min(c.column for c in cells)
        last_col = max(c.column for c in cells)
        print("sheet %s%s %s%d:%s%d" % (sheet.title, hidden, get_column_letter(first_col), first_row,
                                        get_column_letter(last_col), last_row))
        for cell in sorted(cells, key=lambda c: (c.row, c.column)):
            print("%s%d %s" % (get_column_letter(cell.column), cell.row, cell_line(cell)))


def write_workbook(path):
    book = openpyxl.Workbook()
    values = book.active
    values.title = "Values"
    values.append([1.5, 'text, with "quotes"', None, True, datetime.datetime(2024, 2, 29, 6, 30)])
    values.append([-3.25, False, datetime.datetime(2023, 3, 15), "  blanks  ", 12345678.9])
    values.append([0.1, 1e-07, "line\nfeed", None, "007"])
    offset = book.create_sheet("Offset")
    offset["C3"] = 42
    offset["D3"] = "x"
    offset["C4"] = "y"
    hidden = book.create_sheet("Hidden")
    hidden.sheet_state = "hidden"
    hidden["A1"] = "kept"
    book.create_sheet("Nothing")
    book.save(path)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("list", "write"):
        sys.stderr.write("usage: xlsx_oracle.py list|write FILE\n")
        return 2
    if sys.argv[1] == "list":
        list_workbook(sys.argv[2])
    else:
        write_workbook(sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
