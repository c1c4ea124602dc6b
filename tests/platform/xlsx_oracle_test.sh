#!/bin/bash
# Our workbooks against an independent reader and writer, openpyxl:
#   xlsx_oracle_test.sh PROBE ORACLE_SCRIPT EXPECTED_LISTING OUTPUT_DIR
# 1. the probe writes a workbook; openpyxl reads in it what was written (the
#    expected listing) and what our reader reads;
# 2. openpyxl writes a workbook; our reader reads in it what openpyxl reads.
# A missing openpyxl fails the test: it is never skipped.
set -u
probe="$1"
oracle="$2"
expected="$3"
out="$4"
rm -rf "$out" && mkdir -p "$out" || exit 1

python=""
for candidate in /usr/bin/python3 python3; do
    if "$candidate" -c "import openpyxl" >/dev/null 2>&1; then
        python="$candidate"
        break
    fi
done
if [ -z "$python" ]; then
    echo "FAIL: openpyxl is missing: install the package python3-openpyxl (scripts/install-deps.sh)" >&2
    exit 1
fi

failed=0
compare() { # NAME WORKBOOK
    "$probe" list "$2" >"$out/$1.ours.txt" || { echo "FAIL: our reader refused $2" >&2; failed=1; return; }
    "$python" "$oracle" list "$2" >"$out/$1.openpyxl.txt" || { echo "FAIL: openpyxl refused $2" >&2; failed=1; return; }
    if ! diff -u "$out/$1.openpyxl.txt" "$out/$1.ours.txt"; then
        echo "FAIL: $1: our reader and openpyxl read $2 differently" >&2
        failed=1
    else
        echo "ok: $1 ($(wc -l <"$out/$1.ours.txt") lines)"
    fi
}

"$probe" write "$out/ours.xlsx" || { echo "FAIL: the probe could not write its workbook" >&2; exit 1; }
compare ours "$out/ours.xlsx"
# What we wrote reads back as written, kind and value; in the text column "007"
# and "=SUM(A1)" stay texts.
if ! diff -u "$expected" "$out/ours.openpyxl.txt"; then
    echo "FAIL: openpyxl does not read what the probe wrote" >&2
    failed=1
fi
grep -qx 'B2 s 007' "$out/ours.openpyxl.txt" || { echo "FAIL: \"007\" did not stay text" >&2; failed=1; }
grep -qx 'C2 s =SUM(A1)' "$out/ours.openpyxl.txt" || { echo "FAIL: \"=SUM(A1)\" did not stay text" >&2; failed=1; }

"$python" "$oracle" write "$out/theirs.xlsx" || { echo "FAIL: openpyxl could not write its workbook" >&2; exit 1; }
compare theirs "$out/theirs.xlsx"
grep -qx 'sheet Offset C3:D4' "$out/theirs.ours.txt" || { echo "FAIL: the used range does not start at C3" >&2; failed=1; }

exit $failed
